// vuvad-geo --component consensus: the consensus IP validator, started by StartVerification.

#include <optional>

#include "apps/vuvad-geo/CheckAdapter.h"
#include "apps/vuvad-geo/ToolOutput.h"
#include "engine/math/NumberFormat.h"
#include "engine/serial/JsonRecord.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/IPConsensusValidator.h"

namespace {

using game::geo::IPConsensusValidator;
using game::geo::MultiAPIVerification;

// One check per run of the tool: its verdict lands here.
std::optional<MultiAPIVerification>& Verdict() {
    // Shared by the event handlers, which fill it, and by finished and outcome, which read it.
    static std::optional<MultiAPIVerification> verdict;
    return verdict;
}

IPConsensusValidator& Validator(vuvad::Component& c) { return dynamic_cast<IPConsensusValidator&>(c); }

// The check counts as finished when a verdict is in and isVerifying has turned false; a verdict
// alone keeps the frames running.
const CheckAdapterRegistrar kConsensus{CheckAdapter{
    .key = "consensus",
    .create =
        [](vuvad::GameObject& host) -> vuvad::Component* {
            game::geo::RegisterConsensusTypes();
            auto* v = host.AddComponent<IPConsensusValidator>();
            // Handlers are attached during creation, before the start call, so an early result is
            // caught as well.
            v->OnConsensusReached.Add([](const MultiAPIVerification& r) { Verdict() = r; });
            // The failure's text goes where the record keeps errors.
            v->OnVerificationFailed.Add([](const std::string& error) {
                // A failure also fills the verdict, with just the error set over the defaults, so
                // a failed check ends the run instead of waiting for the time limit.
                MultiAPIVerification failed;
                failed.error = error;
                Verdict() = failed;
            });
            v->OnProgressUpdate.Add([](float p) { geo_tool::PrintStatus("progress " + vuvad::FormatFloat(p)); });
            return v;
        },
    .start = [](vuvad::Component& c) { Validator(c).StartVerification(); },
    .finished = [](vuvad::Component& c) { return Verdict().has_value() && !Validator(c).isVerifying(); },
    .outcome =
        [](vuvad::Component&) {
            // Reached when time runs out first; main then adds timedOut to this empty object.
            if (!Verdict()) return nlohmann::json::object();
            return nlohmann::json::parse(vuvad::WriteJson(*Verdict()));
        },
}};

}  // namespace
