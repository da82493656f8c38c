#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/geo/CityText.h"

namespace game::geo {

// One geolocation service the blocker asks.
struct APIEndpoint {
    std::string name;
    std::string url;
    std::string cityField;    // carried as configuration; the reader picks keys by `name`
    std::string regionField;  // carried
    bool requiresSSL = false; // carried
    int priority = 0;         // lower is called first
    float timeout = 8;        // seconds; requests use the whole seconds of it

    static void Describe(vuvad::TypeBuilder<APIEndpoint>& t) {
        t.Field("name", &APIEndpoint::name)
            .Field("url", &APIEndpoint::url)
            .Field("cityField", &APIEndpoint::cityField)
            .Field("regionField", &APIEndpoint::regionField)
            .Field("requiresSSL", &APIEndpoint::requiresSSL)
            .Field("priority", &APIEndpoint::priority)
            .Field("timeout", &APIEndpoint::timeout);
    }
};

enum class DefaultAction { AllowAccess = 0, BlockAccess = 1, AskUser = 2 };


}  // namespace game::geo

VUVAD_ENUM_NAMES(game::geo::DefaultAction, "AllowAccess", "BlockAccess", "AskUser");

namespace game::geo {

// Asks several IP-geolocation services where the device is, lets their answers vote on a city and
// judges the winner against a block list. Reports through two events and status lines; persists
// nothing and stops nothing.
class MultiAPILocationBlocker : public vuvad::Behaviour {
public:
    // One service's reading, or the agreed location (then without apiName).
    struct LocationData {
        std::string apiName;
        std::string city;
        std::string region;
        std::string country;
        std::string countryCode;
        std::string ip;
        bool isBlocked = false;
        float responseTime = 0;  // seconds since the service's routine began
        std::string rawResponse;
    };
    // (finalDecision, agreed location or none, blocked)
    using CheckCompleteEvent = vuvad::Event<const std::string&, const std::optional<LocationData>&, bool>;

    static std::vector<APIEndpoint> DefaultEndpoints();

    // Settings.
    std::vector<APIEndpoint> apiEndpoints = DefaultEndpoints();
    std::vector<BlockedCity> blockedCities = DefaultBlockedCities();
    bool debugMode = true;
    int minConsensus = 2;
    int maxAPIAttempts = 5;
    int maxRetries = 1;
    DefaultAction allAPIFailedAction = DefaultAction::AllowAccess;

    CheckCompleteEvent OnCheckComplete;
    vuvad::Event<const std::string&> OnStatusUpdate;

    // One complete run. Start it on this component (StartRoutine), so that it ends with it.
    vuvad::Routine RunFullVerification();
    // Starts a fresh run unless one is in progress.
    void Revalidate();
    // "checking", "blocked" or "allowed".
    std::string GetVerificationStatus() const;
    bool CheckIfBlocked(const std::string& city, const std::string& region) const;

    // State of the last run, for readers of its outcome.
    const std::map<std::string, LocationData>& ApiResults() const { return apiResults; }
    const std::vector<std::string>& SuccessfulAPIs() const { return successfulAPIs; }
    bool IsChecking() const { return isChecking; }
    bool AccessBlocked() const { return accessBlocked; }
    const std::string& FinalDecision() const { return finalDecision; }
    const std::optional<LocationData>& FinalLocation() const { return finalLocation; }

    // Steps of a run, open for tests.
    vuvad::Routine CallMultipleAPIs();
    vuvad::Routine CallSingleAPI(APIEndpoint endpoint);
    std::optional<LocationData> ParseAPIResponse(const APIEndpoint& endpoint, const std::string& json,
                                                 float responseTime);
    vuvad::Routine AnalyzeResults();
    void ExecuteFinalDecision();

    static void Describe(vuvad::TypeBuilder<MultiAPILocationBlocker>& t);

private:
    void BlockApplicationAccess(const std::string& reason);
    void AllowApplicationAccess(const std::string& reason);
    void Log(const std::string& message);

    std::map<std::string, LocationData> apiResults;
    std::vector<std::string> successfulAPIs;
    bool isChecking = false;
    bool accessBlocked = false;
    std::string finalDecision;
    std::optional<LocationData> finalLocation;
};
VUVAD_TYPE(MultiAPILocationBlocker, "MultiAPILocationBlocker");

}  // namespace game::geo
