// vuvad-geo --component enhanced: the enhanced IP service, started by GetLocation.

#include <optional>
#include <string>

#include "apps/vuvad-geo/CheckAdapter.h"
#include "engine/serial/JsonRecord.h"
#include "game/geo/EnhancedIPService.h"
#include "game/geo/GeoTypes.h"

namespace {

using game::geo::EnhancedIPService;

// Either field being set makes the result done, so success and failure both end the run.
struct Verdict {
    std::optional<EnhancedIPService::LocationData> location;
    std::optional<std::string> error;
    bool done() const { return location || error; }
};

// The event handlers capture nothing and write here, which lets the outcome be built without
// asking the component.
Verdict& TheVerdict() {
    static Verdict verdict;
    return verdict;
}

EnhancedIPService& Service(vuvad::Component& c) { return dynamic_cast<EnhancedIPService&>(c); }

// finished waits for a result and for isLookingUp to turn false, so the run does not stop in the
// middle of a lookup.
const CheckAdapterRegistrar kEnhanced{CheckAdapter{
    .key = "enhanced",
    .create =
        [](vuvad::GameObject& host) -> vuvad::Component* {
            game::geo::RegisterEnhancedTypes();
            auto* s = host.AddComponent<EnhancedIPService>();
            s->OnLocationReceived.Add([](const EnhancedIPService::LocationData& d) { TheVerdict().location = d; });
            s->OnLocationFailed.Add([](const std::string& error) { TheVerdict().error = error; });
            return s;
        },
    .start = [](vuvad::Component& c) { Service(c).GetLocation(); },
    .finished = [](vuvad::Component& c) { return TheVerdict().done() && !Service(c).isLookingUp(); },
    .outcome =
        [](vuvad::Component&) {
            const Verdict& v = TheVerdict();
            // A location wins if an error was reported too. WriteJson gives text, which is parsed
            // back into a value main can extend.
            if (v.location) return nlohmann::json::parse(vuvad::WriteJson(*v.location));
            if (v.error) return nlohmann::json{{"error", *v.error}};
            // Neither arrived, as on a time-out; an empty object still lets main add its flag.
            return nlohmann::json::object();
        },
}};

}  // namespace
