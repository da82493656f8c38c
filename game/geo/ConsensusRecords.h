#pragma once
// The consensus check's records: its services, their readings, the votes and the result.
#include <string>
#include <vector>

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

}  // namespace game::geo
