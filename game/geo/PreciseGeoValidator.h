/*
 * Declares the component that finds a city by asking several providers, together with its settings
 * and log levels. An owner sets the fields before Awake, which completes them from the
 * preferences, then calls StartGeoValidation and hears the outcome through the three events. One
 * run is active at a time, and the private routines pass their readings along in a shared Run.
 * Cache, statistics, mappings and block list are written back in OnDestroy; the cache and the
 * block list are also saved whenever a result is stored or a listed city changes.
 */
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Routine.h"
#include "game/geo/DateTimeField.h"
#include "game/geo/PreciseRecords.h"

namespace game::geo {

// The numbers serve as indexes into the name table of LogMessage, so they must stay consecutive
// from 0.
enum class LogType { Info = 0, Warning = 1, Error = 2, Success = 3 };

// Determines the city from several providers, validates and normalises each answer, scores the
// cities by provider weight and confidence, falls back to earlier results when every provider
// fails, and judges the result against a substring-matching block list. Keeps a per-IP result
// cache, statistics, its mappings and block list in the preferences, and an in-memory log.
class PreciseGeoValidator : public vuvad::Behaviour {
public:
    // The keys under which the data lies in the preferences; renaming one leaves the data stored
    // so far unread.
    static constexpr const char* kCacheKey = "GeoValidator_Cache";
    static constexpr const char* kStatisticsKey = "GeoValidator_Statistics";
    static constexpr const char* kBlockedCitiesKey = "GeoValidator_BlockedCities";
    static constexpr const char* kCityMappingsKey = "GeoValidator_CityMappings";
    // Asked about when no IP is given; its first octet (1–126) makes the inference fallback apply.
    static constexpr const char* kDefaultTargetIP = "8.8.8.8";
    // A cached reading keeps at most this much of its answer, so hostile bodies cannot swell the store.
    static constexpr std::size_t kCachedRawDataChars = 4096;

    // Settings.
    std::vector<APIProvider> apiProviders;  // empty at creation: the built-in list
    // Starts as the standard list. A list in the preferences replaces it entirely in Awake,
    // whatever was set here.
    std::vector<std::string> blockedCities;
    std::vector<CityMapping> cityMappings;  // empty at creation: the default table
    // Readings that must agree on the winning city for consensus. Fewer still give a result, only
    // without the boost and with isConsensusReached false.
    int requiredConsensus = 3;
    float minConfidenceThreshold = 0.7f;  // carried
    // A share added on top of the average confidence: 0.15 multiplies it by 1.15, with the product
    // held at 1.
    float consensusConfidenceBoost = 0.15f;
    int maxTotalRetries = 5;  // carried
    float overallTimeout = 30;  // game seconds of waiting for parallel requests
    // When off, providers are asked one after another in order of priority, and overallTimeout
    // does not apply.
    bool enableParallelRequests = true;
    // Values below 1 are treated as 1.
    int maxParallelRequests = 4;
    bool verifyResponseConsistency = true;  // carried
    // Switches reading and filling the cache during a run, and also the cache stage of the
    // fallbacks. Loading and saving the store go on regardless.
    bool enableCaching = true;
    float cacheDurationHours = 6;
    // Checked as a result is added; loading a larger store does not trim it.
    int maxCacheEntries = 100;
    // When off, an address with a blocked city is asked about anew on each run.
    bool cacheBlockedResults = true;
    bool enableDetailedLogging = true;
    // The file is written once, in OnDestroy; until then the log is in memory only.
    bool logToFile = false;
    // Relative to the data folder. Absolute paths and paths with a ".." component are refused with
    // an error.
    std::string logFilePath = "GeoValidationLog.txt";
    bool enablePerformanceProfiling = true;  // carried
    // When off, a run without a valid reading fails at once.
    bool enableFallbackStrategies = true;
    int maxFallbackAttempts = 3;  // carried
    bool useLastSuccessfulResultAsFallback = true;

    // Also raised for cached, fallback and blocked results, so a listener has to look at
    // accessAllowed and not take the event itself as consent.
    vuvad::Event<const GeoLocationResult&> OnVerificationComplete;
    // Raised with the reason when no provider is usable or when neither a reading nor a fallback
    // gives a city.
    vuvad::Event<const std::string&> OnVerificationFailed;
    // Carries a value from 0 to 1 and a status text. A cache hit or a failure jumps straight to 1.
    vuvad::Event<float, const std::string&> OnVerificationProgress;

    PreciseGeoValidator();

    // Public entry; an empty IP asks about the default address.
    void StartGeoValidation(const std::string& customIP);
    void StopAllVerifications();
    void ClearValidationCache();
    VerificationStatistics GetStatistics();
    // Refers to the live buffer: it grows with later messages and is emptied once the log file has
    // been written. Copy it to keep a snapshot.
    const std::string& ExportLogs() const { return logBuilder_; }
    const std::optional<GeoLocationResult>& GetLastSuccessfulResult() const { return lastSuccessfulResult_; }
    bool IsCityBlocked(const std::string& cityName) const;
    void AddBlockedCity(const std::string& cityName);
    void RemoveBlockedCity(const std::string& cityName);

    bool isVerificationInProgress() const { return isVerificationInProgress_; }
    const std::vector<ValidationCache>& validationCache() const { return validationCache_; }
    const VerificationStatistics& statistics() const { return statistics_; }

    // Storage and statistics.
    void CacheValidationResult(const std::string& ip, const GeoLocationResult& result);
    void UpdateAPIStatistics(const std::string& apiName, bool success, float responseTime);

    static std::vector<APIProvider> BuiltInProviders();
    static std::vector<CityMapping> DefaultCityMappings();
    // The provider's reader on the body (PreciseAnswers), its failures caught and logged.
    bool ParseAPIResponse(const APIProvider& provider, std::string_view body, APIDetail& detail);
    std::string NormalizeCityName(std::string_view name) const;
    // Depends only on the readings, the providers' weights, the mappings and the settings; it
    // neither stores nor raises anything.
    GeoLocationResult AnalyzeAndReachConsensus(const std::vector<APIDetail>& readings, const std::string& ip) const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class B>
    static void Describe(B& t) {
        t.Field("apiProviders", &PreciseGeoValidator::apiProviders)
            .Field("blockedCities", &PreciseGeoValidator::blockedCities)
            .Field("cityMappings", &PreciseGeoValidator::cityMappings)
            .Field("requiredConsensus", &PreciseGeoValidator::requiredConsensus)
            .Field("minConfidenceThreshold", &PreciseGeoValidator::minConfidenceThreshold)
            .Field("consensusConfidenceBoost", &PreciseGeoValidator::consensusConfidenceBoost)
            .Field("maxTotalRetries", &PreciseGeoValidator::maxTotalRetries)
            .Field("overallTimeout", &PreciseGeoValidator::overallTimeout)
            .Field("enableParallelRequests", &PreciseGeoValidator::enableParallelRequests)
            .Field("maxParallelRequests", &PreciseGeoValidator::maxParallelRequests)
            .Field("verifyResponseConsistency", &PreciseGeoValidator::verifyResponseConsistency)
            .Field("enableCaching", &PreciseGeoValidator::enableCaching)
            .Field("cacheDurationHours", &PreciseGeoValidator::cacheDurationHours)
            .Field("maxCacheEntries", &PreciseGeoValidator::maxCacheEntries)
            .Field("cacheBlockedResults", &PreciseGeoValidator::cacheBlockedResults)
            .Field("enableDetailedLogging", &PreciseGeoValidator::enableDetailedLogging)
            .Field("logToFile", &PreciseGeoValidator::logToFile)
            .Field("logFilePath", &PreciseGeoValidator::logFilePath)
            .Field("enablePerformanceProfiling", &PreciseGeoValidator::enablePerformanceProfiling)
            .Field("enableFallbackStrategies", &PreciseGeoValidator::enableFallbackStrategies)
            .Field("maxFallbackAttempts", &PreciseGeoValidator::maxFallbackAttempts)
            .Field("useLastSuccessfulResultAsFallback", &PreciseGeoValidator::useLastSuccessfulResultAsFallback)
            .Operation("StartGeoValidation", &PreciseGeoValidator::StartGeoValidation)
            .Operation("StopAllVerifications", &PreciseGeoValidator::StopAllVerifications)
            .Operation("ClearValidationCache", &PreciseGeoValidator::ClearValidationCache)
            .Operation("AddBlockedCity", &PreciseGeoValidator::AddBlockedCity)
            .Operation("RemoveBlockedCity", &PreciseGeoValidator::RemoveBlockedCity);
    }

private:
    // Defined in the source file; the shared_ptr below works with the incomplete type.
    struct Run;
    vuvad::Routine Validation(std::string customIP);
    // Both parameters are by value on purpose: a routine outlives the call that starts it, and
    // references could dangle.
    vuvad::Routine ProviderRequest(APIProvider provider, std::shared_ptr<Run> run);
    void CompletionStep(Run& run, const std::optional<APIDetail>& detail);
    std::vector<APIProvider> SelectProviders();
    std::optional<GeoLocationResult> FallbackResult(const std::string& ip);
    std::optional<GeoLocationResult> InferFromIP(const std::string& ip);
    void ApplyBlocking(GeoLocationResult& result) const;
    void Failure(const std::string& error, const std::string& ip);
    void Progress(float progress, const std::string& status);
    void LogMessage(const std::string& message, LogType type);
    APIProvider* FindProvider(const std::string& name);

    // Storage (PreciseGeoStorage.cpp).
    void LoadCache();
    void LoadStatistics();
    void LoadCityMappings();
    void LoadBlockedCities();
    void SaveCache();
    void SaveStatistics();
    void SaveBlockedCities();
    void SaveCityMappings();
    void SaveLogFile();
    void PrepareProviderStatistics();
    ValidationCache* FindCacheEntry(const std::string& ip);
    bool StoreValue(const char* key, const std::string& json, const char* failurePrefix);

    std::vector<ValidationCache> validationCache_;  // insertion order, one entry per IP
    VerificationStatistics statistics_;
    // Empty until a run succeeds. It is not stored, so after a restart the first stage of the
    // fallbacks has nothing to offer.
    std::optional<GeoLocationResult> lastSuccessfulResult_;
    // Set when Validation begins and cleared on each of its ways out, as well as by OnDisable and
    // StopAllVerifications. A path that forgot to clear it would block later runs.
    bool isVerificationInProgress_ = false;
    // Handles of the provider requests only, not of the Validation routine; finished ones are
    // removed near the end of a run.
    std::vector<vuvad::RoutineHandle> runningRequests_;
    std::chrono::steady_clock::time_point runTimer_;
    // Grows with each recorded message until SaveLogFile has written it out.
    std::string logBuilder_;
    // Set in Awake; the log file path is resolved against it.
    std::filesystem::path persistentDataPath_;
};
VUVAD_TYPE(PreciseGeoValidator, "PreciseGeoValidator");

}  // namespace game::geo

// The names stand in the order of the enumerators and match the table in LogMessage, so a new
// level has to be added in all three places.
VUVAD_ENUM_NAMES(game::geo::LogType, "Info", "Warning", "Error", "Success");
