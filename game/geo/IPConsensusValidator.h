#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace game::geo {

// One service the consensus check asks.
struct APIConfig {
    std::string name;        // label, source of its readings and key of its weight
    std::string url;         // without the cache-busting parameter
    bool requiresKey = false;
    std::string apiKey;      // carried; no built-in service needs one
    bool isActive = true;
    int weight = 1;
    int timeout = 5;         // whole seconds; 0 or less means the transport's 30 s
    std::string parserType;  // "IPAPI", "IPAPICo", "MyIP", "IPInfo", anything else = generic

    template <class B>
    static void Describe(B& t) {
        t.Field("name", &APIConfig::name)
            .Field("url", &APIConfig::url)
            .Field("requiresKey", &APIConfig::requiresKey)
            .Field("apiKey", &APIConfig::apiKey)
            .Field("isActive", &APIConfig::isActive)
            .Field("weight", &APIConfig::weight)
            .Field("timeout", &APIConfig::timeout)
            .Field("parserType", &APIConfig::parserType);
    }
};

// One service's reading.
struct VerificationDetail {
    std::string source;
    std::string city;
    std::string province;
    std::string country;
    std::string ip;
    float confidence = 0;
    bool isConsistent = false;
    std::string rawData;  // the body, cut to 200 characters + "..."
    bool isValid = false;
    std::string error;
};

struct CityVote {
    std::string city;
    int count = 0;  // sum of weights
    float totalConfidence = 0;
    std::vector<std::string> sources;
    std::vector<VerificationDetail> details;
};

// The check's result; its JSON keys follow the field order.
struct MultiAPIVerification {
    bool success = false;
    std::string ip;
    std::string city;
    std::string province;
    std::string country;
    float confidence = 0;
    std::vector<std::string> sources;
    int voteCount = 0;
    bool consensusReached = false;
    bool isBlocked = false;
    bool accessAllowed = false;
    std::string blockedReason;
    std::string timestamp;  // local "yyyy-MM-dd HH:mm:ss"
    std::string error;

    template <class B>
    static void Describe(B& t) {
        t.Field("success", &MultiAPIVerification::success)
            .Field("ip", &MultiAPIVerification::ip)
            .Field("city", &MultiAPIVerification::city)
            .Field("province", &MultiAPIVerification::province)
            .Field("country", &MultiAPIVerification::country)
            .Field("confidence", &MultiAPIVerification::confidence)
            .Field("sources", &MultiAPIVerification::sources)
            .Field("voteCount", &MultiAPIVerification::voteCount)
            .Field("consensusReached", &MultiAPIVerification::consensusReached)
            .Field("isBlocked", &MultiAPIVerification::isBlocked)
            .Field("accessAllowed", &MultiAPIVerification::accessAllowed)
            .Field("blockedReason", &MultiAPIVerification::blockedReason)
            .Field("timestamp", &MultiAPIVerification::timestamp)
            .Field("error", &MultiAPIVerification::error);
    }
};

// Asks several IP-geolocation services at once, lets their answers vote with per-service weights
// and judges the winning city against an exact-match block list. The last good result is kept
// in the preferences for a few hours and stands in when every service fails.
class IPConsensusValidator : public vuvad::Behaviour {
public:
    static constexpr const char* kCacheDataKey = "IPValidation_CacheData";
    static constexpr const char* kCacheTimeKey = "IPValidation_CacheTime";
    static constexpr const char* kLastResultKey = "IPValidation_LastResult";
    static constexpr const char* kMarkerKey = "IPConsensusValidator_Cache";

    // Settings (set in the scene or by the tool).
    std::vector<APIConfig> freeAPIs = BuiltInServices();
    std::vector<std::string> blockedCities;
    int requiredConsensus = 2;
    int maxRetries = 2;
    float verificationTimeout = 20;  // game seconds for the whole run
    bool enableParallelRequests = true;
    bool showDebugLogs = true;
    bool enableCache = true;
    float cacheDurationHours = 6;

    vuvad::Event<const MultiAPIVerification&> OnConsensusReached;
    vuvad::Event<const std::string&> OnVerificationFailed;
    vuvad::Event<float> OnProgressUpdate;

    IPConsensusValidator();

    void StartVerification();
    void ForceRevalidation();
    const std::optional<MultiAPIVerification>& GetLastResult() const { return lastResult_; }
    bool IsCityBlocked(const std::string& city) const;
    void AddBlockedCity(const std::string& city);
    void RemoveBlockedCity(const std::string& city);
    std::vector<std::string> GetBlockedCities() const { return blockedCities; }
    bool isVerifying() const { return isVerifying_; }
    const std::vector<VerificationDetail>& currentResults() const { return currentResults_; }

    // Diagnostics for a developer menu.
    void TestValidation() { StartVerification(); }
    void TestForceValidation();
    void ShowCacheStatus();
    void TestCityBlocking();

    // Answer reading, open for tests and fuzzing.
    static std::vector<APIConfig> BuiltInServices();
    // The first `"key" : "value"` with a non-empty value free of double quotes; escapes stay as sent.
    static std::optional<std::string> ExtractValue(std::string_view body, std::string_view key);
    // Fills city, province, country, ip, confidence and isValid from the body.
    static void ReadAnswer(std::string_view parserType, std::string_view body, VerificationDetail& detail);
    static std::string NormalizeCity(std::string_view city);
    static std::string TranslateToChinese(std::string_view city);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class B>
    static void Describe(B& t) {
        t.Field("freeAPIs", &IPConsensusValidator::freeAPIs)
            .Field("blockedCities", &IPConsensusValidator::blockedCities)
            .Field("requiredConsensus", &IPConsensusValidator::requiredConsensus)
            .Field("maxRetries", &IPConsensusValidator::maxRetries)
            .Field("verificationTimeout", &IPConsensusValidator::verificationTimeout)
            .Field("enableParallelRequests", &IPConsensusValidator::enableParallelRequests)
            .Field("showDebugLogs", &IPConsensusValidator::showDebugLogs)
            .Field("enableCache", &IPConsensusValidator::enableCache)
            .Field("cacheDurationHours", &IPConsensusValidator::cacheDurationHours)
            .Operation("StartVerification", &IPConsensusValidator::StartVerification)
            .Operation("ForceRevalidation", &IPConsensusValidator::ForceRevalidation)
            .Operation("AddBlockedCity", &IPConsensusValidator::AddBlockedCity)
            .Operation("RemoveBlockedCity", &IPConsensusValidator::RemoveBlockedCity)
            .Operation("TestValidation", &IPConsensusValidator::TestValidation)
            .Operation("TestForceValidation", &IPConsensusValidator::TestForceValidation)
            .Operation("ShowCacheStatus", &IPConsensusValidator::ShowCacheStatus)
            .Operation("TestCityBlocking", &IPConsensusValidator::TestCityBlocking);
    }

private:
    vuvad::Routine Verification(std::uint64_t run);
    vuvad::Routine ServiceRequest(APIConfig config, std::uint64_t run);
    void Deliver(std::uint64_t run, const std::optional<VerificationDetail>& reading);
    void CompletionStep();
    void Vote();
    void ApplyBlocking(MultiAPIVerification& result) const;
    void Publish(const MultiAPIVerification& result);
    void Fail(const std::string& error);
    void LogResult(const MultiAPIVerification& result) const;
    void ClearCache();
    std::optional<MultiAPIVerification> StoredResult() const;
    bool StoredResultIsFresh() const;

    bool isVerifying_ = false;
    std::optional<MultiAPIVerification> lastResult_;
    std::vector<VerificationDetail> currentResults_;
    vuvad::RoutineHandle verificationRoutine_;
    std::uint64_t run_ = 0;
    double startTime_ = 0;
    int completed_ = 0;
    int total_ = 0;
};

}  // namespace game::geo
