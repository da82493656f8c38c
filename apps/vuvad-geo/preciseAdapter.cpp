// vuvad-geo --component precise: the precise geo validator, started by StartGeoValidation for
// the default address.

#include <optional>

#include "apps/vuvad-geo/CheckAdapter.h"
#include "apps/vuvad-geo/ToolOutput.h"
#include "engine/math/NumberFormat.h"
#include "engine/serial/JsonRecord.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/PreciseGeoValidator.h"

namespace {

using game::geo::GeoLocationResult;
using game::geo::PreciseGeoValidator;

// Starts empty and is filled by whichever event arrives, success or failure; finished and outcome
// both read it.
std::optional<GeoLocationResult>& Verdict() {
    static std::optional<GeoLocationResult> verdict;
    return verdict;
}

// A component of another type makes this cast throw std::bad_cast.
PreciseGeoValidator& Validator(vuvad::Component& c) { return dynamic_cast<PreciseGeoValidator&>(c); }

// finished needs both a stored result and isVerificationInProgress turned false, so frames go on
// until the validator has come to rest.
const CheckAdapterRegistrar kPrecise{CheckAdapter{
    .key = "precise",
    .create =
        [](vuvad::GameObject& host) -> vuvad::Component* {
            game::geo::RegisterPreciseTypes();
            auto* v = host.AddComponent<PreciseGeoValidator>();
            // The result is copied, so outcome can use it without going back to the validator.
            v->OnVerificationComplete.Add([](const GeoLocationResult& r) { Verdict() = r; });
            // Shaped like the validator's own failure result.
            v->OnVerificationFailed.Add([](const std::string& error) {
                // Other fields keep their defaults. Storing the record also marks the check as
                // having a result, so a failure ends the run early.
                GeoLocationResult failed;
                failed.errorMessage = error;
                failed.timestamp = game::geo::GeoClock::Now();
                Verdict() = failed;
            });
            // Progress only prints; it does not touch the verdict and cannot end the run.
            v->OnVerificationProgress.Add([](float p, const std::string& status) {
                geo_tool::PrintStatus(vuvad::FormatFloat(p) + " " + status);
            });
            return v;
        },
    .start = [](vuvad::Component& c) { Validator(c).StartGeoValidation(""); },
    .finished = [](vuvad::Component& c) { return Verdict().has_value() && !Validator(c).isVerificationInProgress(); },
    .outcome =
        [](vuvad::Component&) {
            // No result before the time limit gives an empty object, to which main adds its flag.
            if (!Verdict()) return nlohmann::json::object();
            // The record is written as text and parsed back, because main needs a JSON value it
            // can add to.
            return nlohmann::json::parse(vuvad::WriteJson(*Verdict()));
        },
}};

}  // namespace
