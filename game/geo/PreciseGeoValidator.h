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
#include "game/geo/ValidatorCommon.h"

namespace game::geo {

struct RequestHeader {
    std::string key;
    std::string value;

    template <class B>
    static void Describe(B& t) {
        t.Field("key", &RequestHeader::key).Field("value", &RequestHeader::value);
    }
};

// One provider the precise check asks, with its running figures.
struct APIProvider {
    std::string name;
    std::string urlTemplate;  // "{IP}" and the key placeholder are filled in
    std::string requestMethod = "GET";  // carried: every request is a GET
    bool requiresAPIKey = false;
    std::string apiKey;
    std::string apiKeyPlaceholder = "{API_KEY}";
    bool isActive = true;
    int priority = 1;  // lower is asked first
    float weight = 1.0f;
    int timeoutSeconds = 10;  // 0 or less means the transport's 30 s
    int maxRetries = 3;
    float retryDelay = 1.0f;  // doubled after every failed attempt
    std::string responseParser;
    std::vector<RequestHeader> customHeaders;
    bool useProxy = false;  // carried
    std::string proxyURL;   // carried
    DateTime lastUsed;
    int successCount = 0;
    int failureCount = 0;
    float averageResponseTime = 0;

    template <class B>
    static void Describe(B& t) {
        t.Field("name", &APIProvider::name)
            .Field("urlTemplate", &APIProvider::urlTemplate)
            .Field("requestMethod", &APIProvider::requestMethod)
            .Field("requiresAPIKey", &APIProvider::requiresAPIKey)
            .Field("apiKey", &APIProvider::apiKey)
            .Field("apiKeyPlaceholder", &APIProvider::apiKeyPlaceholder)
            .Field("isActive", &APIProvider::isActive)
            .Field("priority", &APIProvider::priority)
            .Field("weight", &APIProvider::weight)
            .Field("timeoutSeconds", &APIProvider::timeoutSeconds)
            .Field("maxRetries", &APIProvider::maxRetries)
            .Field("retryDelay", &APIProvider::retryDelay)
            .Field("responseParser", &APIProvider::responseParser)
            .Field("customHeaders", &APIProvider::customHeaders)
            .Field("useProxy", &APIProvider::useProxy)
            .Field("proxyURL", &APIProvider::proxyURL)
            .Field("lastUsed", &APIProvider::lastUsed)
            .Field("successCount", &APIProvider::successCount)
            .Field("failureCount", &APIProvider::failureCount)
            .Field("averageResponseTime", &APIProvider::averageResponseTime);
    }
};

// One provider's reading.
struct APIDetail {
    std::string apiName;
    std::string city;
    std::string province;
    std::string country;
    std::string ip;
    float confidence = 0;
    bool isValid = false;
    std::string status;  // "Success", "RequestError", "ParseError"
    std::string rawData;
    float responseTime = 0;
    DateTime timestamp;
    std::string error;

    template <class B>
    static void Describe(B& t) {
        t.Field("apiName", &APIDetail::apiName)
            .Field("city", &APIDetail::city)
            .Field("province", &APIDetail::province)
            .Field("country", &APIDetail::country)
            .Field("ip", &APIDetail::ip)
            .Field("confidence", &APIDetail::confidence)
            .Field("isValid", &APIDetail::isValid)
            .Field("status", &APIDetail::status)
            .Field("rawData", &APIDetail::rawData)
            .Field("responseTime", &APIDetail::responseTime)
            .Field("timestamp", &APIDetail::timestamp)
            .Field("error", &APIDetail::error);
    }
};

struct CityConsensus {
    std::string city;
    std::vector<APIDetail> apiDetails;
    float totalWeight = 0;
    float totalConfidence = 0;
};

struct GeoLocationResult {
    bool success = false;
    std::string ip;
    std::string originalCity;
    std::string normalizedCity;
    std::string province;
    std::string country;
    std::string countryCode;  // not filled
    std::string timezone;     // not filled
    std::string isp;          // not filled
    float latitude = 0;       // not filled
    float longitude = 0;      // not filled
    float confidence = 0;
    std::string dataSource;
    bool isConsensusReached = false;
    int consensusCount = 0;
    bool isBlocked = false;
    bool accessAllowed = false;
    std::string blockedReason;
    std::string alternativeCity;
    DateTime timestamp;
    std::vector<APIDetail> apiDetails;
    std::string errorMessage;
    std::string rawDataHash;

    template <class B>
    static void Describe(B& t) {
        t.Field("success", &GeoLocationResult::success)
            .Field("ip", &GeoLocationResult::ip)
            .Field("originalCity", &GeoLocationResult::originalCity)
            .Field("normalizedCity", &GeoLocationResult::normalizedCity)
            .Field("province", &GeoLocationResult::province)
            .Field("country", &GeoLocationResult::country)
            .Field("countryCode", &GeoLocationResult::countryCode)
            .Field("timezone", &GeoLocationResult::timezone)
            .Field("isp", &GeoLocationResult::isp)
            .Field("latitude", &GeoLocationResult::latitude)
            .Field("longitude", &GeoLocationResult::longitude)
            .Field("confidence", &GeoLocationResult::confidence)
            .Field("dataSource", &GeoLocationResult::dataSource)
            .Field("isConsensusReached", &GeoLocationResult::isConsensusReached)
            .Field("consensusCount", &GeoLocationResult::consensusCount)
            .Field("isBlocked", &GeoLocationResult::isBlocked)
            .Field("accessAllowed", &GeoLocationResult::accessAllowed)
            .Field("blockedReason", &GeoLocationResult::blockedReason)
            .Field("alternativeCity", &GeoLocationResult::alternativeCity)
            .Field("timestamp", &GeoLocationResult::timestamp)
            .Field("apiDetails", &GeoLocationResult::apiDetails)
            .Field("errorMessage", &GeoLocationResult::errorMessage)
            .Field("rawDataHash", &GeoLocationResult::rawDataHash);
    }
};

struct CityMapping {
    std::string originalName;
    std::string normalizedName;
    std::string pinyin;
    std::vector<std::string> aliases;
    bool isMajorCity = false;

    template <class B>
    static void Describe(B& t) {
        t.Field("originalName", &CityMapping::originalName)
            .Field("normalizedName", &CityMapping::normalizedName)
            .Field("pinyin", &CityMapping::pinyin)
            .Field("aliases", &CityMapping::aliases)
            .Field("isMajorCity", &CityMapping::isMajorCity);
    }
};

enum class LogType { Info = 0, Warning = 1, Error = 2, Success = 3 };

// ---- storage records ----

struct ValidationCache {
    std::string ip;
    GeoLocationResult result;
    DateTime cachedTime;
    float cacheDurationHours = 6;
    int hitCount = 0;

    template <class B>
    static void Describe(B& t) {
        t.Field("ip", &ValidationCache::ip)
            .Field("result", &ValidationCache::result)
            .Field("cachedTime", &ValidationCache::cachedTime)
            .Field("cacheDurationHours", &ValidationCache::cacheDurationHours)
            .Field("hitCount", &ValidationCache::hitCount);
    }
};

struct APIStats {
    std::string apiName;
    int totalRequests = 0;
    int successfulRequests = 0;
    int failedRequests = 0;
    float averageResponseTime = 0;
    DateTime lastSuccessfulRequest;
    float successRate = 0;

    template <class B>
    static void Describe(B& t) {
        t.Field("apiName", &APIStats::apiName)
            .Field("totalRequests", &APIStats::totalRequests)
            .Field("successfulRequests", &APIStats::successfulRequests)
            .Field("failedRequests", &APIStats::failedRequests)
            .Field("averageResponseTime", &APIStats::averageResponseTime)
            .Field("lastSuccessfulRequest", &APIStats::lastSuccessfulRequest)
            .Field("successRate", &APIStats::successRate);
    }
};

struct VerificationStatistics {
    int totalVerifications = 0;
    int successfulVerifications = 0;
    int blockedVerifications = 0;
    int consensusReached = 0;
    std::map<std::string, APIStats> apiStats;
    DateTime firstVerification;  // carried, never set
    DateTime lastVerification;
    float averageConfidence = 0;    // carried, never computed
    float averageResponseTime = 0;  // carried, never computed

    template <class B>
    static void Describe(B& t) {
        t.Field("totalVerifications", &VerificationStatistics::totalVerifications)
            .Field("successfulVerifications", &VerificationStatistics::successfulVerifications)
            .Field("blockedVerifications", &VerificationStatistics::blockedVerifications)
            .Field("consensusReached", &VerificationStatistics::consensusReached)
            .Field("apiStats", &VerificationStatistics::apiStats)
            .Field("firstVerification", &VerificationStatistics::firstVerification)
            .Field("lastVerification", &VerificationStatistics::lastVerification)
            .Field("averageConfidence", &VerificationStatistics::averageConfidence)
            .Field("averageResponseTime", &VerificationStatistics::averageResponseTime);
    }
};

// What the preferences hold: each list wrapped in a record of one field.
struct StoredValidationCache {
    std::vector<ValidationCache> cache;
    template <class B>
    static void Describe(B& t) {
        t.Field("cache", &StoredValidationCache::cache);
    }
};
struct StoredBlockedCities {
    std::vector<std::string> list;
    template <class B>
    static void Describe(B& t) {
        t.Field("list", &StoredBlockedCities::list);
    }
};
struct StoredCityMappings {
    std::vector<CityMapping> mappings;
    template <class B>
    static void Describe(B& t) {
        t.Field("mappings", &StoredCityMappings::mappings);
    }
};

// Determines the city from several providers, validates and normalises each answer, scores the
// cities by provider weight and confidence, falls back to earlier results when every provider
// fails, and judges the result against a substring-matching block list. Keeps a per-IP result
// cache, statistics, its mappings and block list in the preferences, and an in-memory log.
class PreciseGeoValidator : public vuvad::Behaviour {
public:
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
    std::vector<std::string> blockedCities;
    std::vector<CityMapping> cityMappings;  // empty at creation: the default table
    int requiredConsensus = 3;
    float minConfidenceThreshold = 0.7f;  // carried
    float consensusConfidenceBoost = 0.15f;
    int maxTotalRetries = 5;  // carried
    float overallTimeout = 30;  // game seconds of waiting for parallel requests
    bool enableParallelRequests = true;
    int maxParallelRequests = 4;
    bool verifyResponseConsistency = true;  // carried
    bool enableCaching = true;
    float cacheDurationHours = 6;
    int maxCacheEntries = 100;
    bool cacheBlockedResults = true;
    bool enableDetailedLogging = true;
    bool logToFile = false;
    std::string logFilePath = "GeoValidationLog.txt";
    bool enablePerformanceProfiling = true;  // carried
    bool enableFallbackStrategies = true;
    int maxFallbackAttempts = 3;  // carried
    bool useLastSuccessfulResultAsFallback = true;

    vuvad::Event<const GeoLocationResult&> OnVerificationComplete;
    vuvad::Event<const std::string&> OnVerificationFailed;
    vuvad::Event<float, const std::string&> OnVerificationProgress;

    PreciseGeoValidator();

    // Public entry; an empty IP asks about the default address.
    void StartGeoValidation(const std::string& customIP);
    void StopAllVerifications();
    void ClearValidationCache();
    VerificationStatistics GetStatistics();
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

    // Reading answers, open for tests and fuzzing.
    static std::vector<APIProvider> BuiltInProviders();
    static std::vector<CityMapping> DefaultCityMappings();
    // Case-insensitive: a quoted value first, else the raw text up to the next "," or "}".
    static std::optional<std::string> ExtractJSONValue(std::string_view json, std::string_view key);
    static std::string TranslateToChinese(std::string_view city);
    static std::string BuildAPIURL(const APIProvider& provider, const std::string& ip);
    bool ParseAPIResponse(const APIProvider& provider, std::string_view body, APIDetail& detail);
    std::string NormalizeCityName(std::string_view name) const;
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
    struct Run;
    vuvad::Routine Validation(std::string customIP);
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
    std::optional<GeoLocationResult> lastSuccessfulResult_;
    bool isVerificationInProgress_ = false;
    std::vector<vuvad::RoutineHandle> runningRequests_;
    std::chrono::steady_clock::time_point runTimer_;
    std::string logBuilder_;
    std::filesystem::path persistentDataPath_;
};

}  // namespace game::geo

VUVAD_ENUM_NAMES(game::geo::LogType, "Info", "Warning", "Error", "Success");
