/*
 * Defines plain value records for the precise check: who is asked, what each one answered, the
 * combined result, and what is kept between runs. Data is nested by value: an APIDetail sits
 * inside a GeoLocationResult, which sits inside a ValidationCache entry, which sits in a
 * StoredValidationCache list. Records that are converted to and from text carry a static Describe
 * that pairs each field's text name with its member, and a builder passed in does the work. The
 * structs hold no logic of their own, so keeping figures and flags consistent with one another is
 * up to the code that fills them.
 */
#pragma once
// The precise check's records: providers, readings, results, city mappings and what it stores.
#include <map>
#include <string>
#include <vector>

#include "game/geo/ValidatorCommon.h"

namespace game::geo {

// Declared ahead of APIProvider, which holds a vector of these by value. The headers are a list of
// pairs and not a map, so their order is kept and the same key may appear twice.
struct RequestHeader {
    std::string key;
    std::string value;

    // B is a template parameter, so one description serves whatever builder offers Field. Field
    // must return something that Field can be called on again, because the calls are chained. The
    // function is static since it names members through pointers and needs no record to exist.
    template <class B>
    static void Describe(B& t) {
        t.Field("key", &RequestHeader::key).Field("value", &RequestHeader::value);
    }
};

// One provider the precise check asks, with its running figures.
struct APIProvider {
    // The name also appears as apiName in APIDetail and APIStats; those are separate strings, so
    // renaming a provider does not rename readings or figures already held.
    std::string name;
    std::string urlTemplate;  // "{IP}" and the key placeholder are filled in
    std::string requestMethod = "GET";  // carried: every request is a GET
    bool requiresAPIKey = false;
    std::string apiKey;
    // The placeholder is a field of its own, so a provider whose template marks the key
    // differently can change it without touching the template rules of the others.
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
    // Starts as the zero DateTime, which stands for "never". That value is the 1970 epoch, inside
    // the years the stored-time reader accepts, so an unused provider can still be read back.
    DateTime lastUsed;
    // Running figures live beside the settings and are described with them, so writing a provider
    // out takes its counts along. With both counts at zero an average of 0 means "nothing
    // measured", not "instant".
    int successCount = 0;
    int failureCount = 0;
    float averageResponseTime = 0;

    template <class B>
    static void Describe(B& t) {
        // The quoted name is independent of the C++ member name. A new member has to be added to
        // this chain as well as to the struct, or it is left out of the described form and comes
        // back with its default.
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
    // Holds a copy of the provider's name instead of a pointer to the provider, so a reading stays
    // meaningful after the provider list changes or once it has been stored.
    std::string apiName;
    std::string city;
    std::string province;
    std::string country;
    std::string ip;
    float confidence = 0;
    // Defaults to false, so a reading abandoned before it is filled in does not pass for a valid
    // one. The flag and the status text are separate members, and nothing here keeps them in step;
    // code that sets one must set the other.
    bool isValid = false;
    std::string status;  // "Success", "RequestError", "ParseError"
    // Travels with the reading wherever it is copied, including into a result and from there into
    // a cache entry, so long replies make stored data grow.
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

// Has no Describe, unlike its neighbours, so a field added here needs no matching name. It holds
// its own copies of the readings, and later changes to the originals do not reach them.
struct CityConsensus {
    std::string city;
    std::vector<APIDetail> apiDetails;
    float totalWeight = 0;
    float totalConfidence = 0;
};

struct GeoLocationResult {
    // The defaults describe a refusal: success and accessAllowed are both false until set.
    // isBlocked is false too, so in an untouched result isBlocked and accessAllowed are not
    // opposites. Code deciding on entry should read accessAllowed, and not infer it from isBlocked
    // being false.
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
    // The full readings are kept by value, so a result can be explained without the providers that
    // produced it. This is why APIDetail must be complete before this struct.
    std::vector<APIDetail> apiDetails;
    std::string errorMessage;
    std::string rawDataHash;

    template <class B>
    static void Describe(B& t) {
        // LocationResultsView turns this record into label lines, so the names here are also what
        // a person reads on that screen. apiDetails appears there only as its length, such as [3].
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
    // May be empty: a mapping can consist of the names alone. Each alias is plain text, so the
    // list needs no description of its own.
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

// ---- storage records ----

struct ValidationCache {
    // Kept beside the result, which has an ip member too. Both must be filled in with the same
    // address, as nothing in the record ties them together.
    std::string ip;
    GeoLocationResult result;
    DateTime cachedTime;
    // Each entry carries its own duration, so changing the setting for new entries leaves old ones
    // as they were. Measured from cachedTime in hours, fractions allowed: with 6, an entry made at
    // 08:00 reaches its limit at 14:00.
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
    // totalRequests is stored and not derived, so whoever counts a success or a failure must raise
    // the total as well. It starts at 0, and a rate must not be divided out before the first
    // request.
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
    // The key and the apiName inside the value are two copies of a name. A std::map keeps its
    // entries sorted by key, so they are listed by name and not in the order providers were asked.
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
    // The list is wrapped so that the stored value is a record with a named field. Another field
    // can then be added beside it without changing the shape of the list.
    std::vector<ValidationCache> cache;
    template <class B>
    static void Describe(B& t) {
        t.Field("cache", &StoredValidationCache::cache);
    }
};
struct StoredBlockedCities {
    // Cities are bare strings, unlike the entries of the other two stored lists, which are
    // described records.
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

}  // namespace game::geo
