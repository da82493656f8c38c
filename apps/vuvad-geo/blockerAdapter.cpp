// vuvad-geo --component blocker: the multi-service location blocker, started by Revalidate.

#include "apps/vuvad-geo/CheckAdapter.h"
#include "apps/vuvad-geo/ToolOutput.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/MultiAPILocationBlocker.h"

namespace {

using game::geo::MultiAPILocationBlocker;

// Casting to a reference throws std::bad_cast for a component of another type.
MultiAPILocationBlocker& Blocker(vuvad::Component& c) { return dynamic_cast<MultiAPILocationBlocker&>(c); }

const CheckAdapterRegistrar kBlocker{CheckAdapter{
    .key = "blocker",
    .create =
        [](vuvad::GameObject& host) -> vuvad::Component* {
            // Registration comes first: ApplySettings refuses a component that has no type
            // information.
            game::geo::RegisterBlockerTypes();
            auto* blocker = host.AddComponent<MultiAPILocationBlocker>();
            // With debugMode the same line is already in the log, prefixed.
            vuvad::Ref<MultiAPILocationBlocker> self(blocker);
            // The handler holds a Ref, so a line that arrives after the component is gone is
            // dropped. debugMode is read for each line because the settings are applied after this
            // subscription.
            blocker->OnStatusUpdate.Add([self](const std::string& line) {
                if (self && !self->debugMode) geo_tool::PrintStatus(line);
            });
            return blocker;
        },
    .start = [](vuvad::Component& c) { Blocker(c).Revalidate(); },
    .finished = [](vuvad::Component& c) { return !Blocker(c).IsChecking(); },
    .outcome =
        [](vuvad::Component& c) {
            // Without a final location, city and region are written as null rather than left out,
            // so the record keeps the same four keys.
            const auto& b = Blocker(c);
            const auto& where = b.FinalLocation();
            return nlohmann::json{
                {"finalDecision", b.FinalDecision()},
                {"blocked", b.AccessBlocked()},
                {"city", where ? nlohmann::json(where->city) : nlohmann::json()},
                {"region", where ? nlohmann::json(where->region) : nlohmann::json()},
            };
        },
}};

}  // namespace
