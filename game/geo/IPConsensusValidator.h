/*
 * Offers a scene component whose callers start a run and then receive its outcome through events
 * rather than a return value. A run ends in OnConsensusReached, for a cached or single-reading
 * result too, or in OnVerificationFailed, unless the object is disabled first. Listeners should
 * subscribe before starting, since a fresh cache is answered without any request. The public
 * settings are read while a run is under way, so changing them in the middle affects its later
 * steps.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/geo/ConsensusRecords.h"

namespace game::geo {

// Asks several IP-geolocation services at once, lets their answers vote with per-service weights
// and judges the winning city against an exact-match block list. The last good result is kept
// in the preferences for a few hours and stands in when every service fails.
class IPConsensusValidator : public vuvad::Behaviour {
public:
    // Data and time form a pair: a stored result is fresh only when both can be read. Renaming a
    // key abandons what is saved under the old name.
    static constexpr const char* kCacheDataKey = "IPValidation_CacheData";
    static constexpr const char* kCacheTimeKey = "IPValidation_CacheTime";
    static constexpr const char* kLastResultKey = "IPValidation_LastResult";
    static constexpr const char* kMarkerKey = "IPConsensusValidator_Cache";

    // Settings (set in the scene or by the tool).
    std::vector<APIConfig> freeAPIs = BuiltInServices();
    // Entries are compared with the output of NormalizeCity, so they must be written in that form.
    std::vector<std::string> blockedCities;
    // Compared with the summed service weights of a city, so a single service of weight 2 meets
    // the default alone.
    int requiredConsensus = 2;
    // Attempts after the first one, so 2 allows three requests per service.
    int maxRetries = 2;
    float verificationTimeout = 20;  // game seconds for the whole run
    // When false, the services are asked one after another in list order.
    bool enableParallelRequests = true;
    bool showDebugLogs = true;
    bool enableCache = true;
    float cacheDurationHours = 6;

    // Also raised without agreement between services; consensusReached in the result tells the two
    // cases apart.
    vuvad::Event<const MultiAPIVerification&> OnConsensusReached;
    // Raised only when no stored result could take the place of the failed run.
    vuvad::Event<const std::string&> OnVerificationFailed;
    vuvad::Event<float> OnProgressUpdate;

    IPConsensusValidator();

    void StartVerification();
    void ForceRevalidation();
    // The reference follows later runs, so copy the value to keep it.
    const std::optional<MultiAPIVerification>& GetLastResult() const { return lastResult_; }
    bool IsCityBlocked(const std::string& city) const;
    void AddBlockedCity(const std::string& city);
    void RemoveBlockedCity(const std::string& city);
    std::vector<std::string> GetBlockedCities() const { return blockedCities; }
    bool isVerifying() const { return isVerifying_; }
    // Cleared when the next run begins and filled in order of arrival.
    const std::vector<VerificationDetail>& currentResults() const { return currentResults_; }

    // Diagnostics for a developer menu.
    void TestValidation() { StartVerification(); }
    void TestForceValidation();
    void ShowCacheStatus();
    void TestCityBlocking();

    static std::vector<APIConfig> BuiltInServices();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class B>
    static void Describe(B& t) {
        // The strings are the names under which the registry knows each member, separate from the
        // C++ identifiers, so renaming a member in code does not rename it there.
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
    // Fills in the verdict from result.city, which must be set beforehand.
    void ApplyBlocking(MultiAPIVerification& result) const;
    void Publish(const MultiAPIVerification& result);
    // Needs a caller that clears isVerifying_ afterwards, as it leaves the flag alone.
    void Fail(const std::string& error);
    void LogResult(const MultiAPIVerification& result) const;
    void ClearCache();
    std::optional<MultiAPIVerification> StoredResult() const;
    bool StoredResultIsFresh() const;

    bool isVerifying_ = false;
    std::optional<MultiAPIVerification> lastResult_;
    std::vector<VerificationDetail> currentResults_;
    vuvad::RoutineHandle verificationRoutine_;
    // Number of the latest run; readings delivered with another number are dropped.
    std::uint64_t run_ = 0;
    double startTime_ = 0;
    int completed_ = 0;
    // Services asked in this run, the divisor for progress, and not zero once requests start.
    int total_ = 0;
};
VUVAD_TYPE(IPConsensusValidator, "IPConsensusValidator");

}  // namespace game::geo
