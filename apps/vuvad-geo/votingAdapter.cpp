// vuvad-geo --component voting: the six-request voting city check, which starts by itself.

#include "apps/vuvad-geo/CheckAdapter.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/IPLocationAndBlock.h"

namespace {

// Catches the verdict through the check's own hooks.
class VotingProbe : public game::geo::IPLocationAndBlock {
public:
    std::string result;  // "blocked", "normal", "failed"; empty while running
    std::string city;

    static void Describe(vuvad::TypeBuilder<VotingProbe>& t) { t.Inherits<game::geo::IPLocationAndBlock>(); }

protected:
    void OnLocationFailed() override { result = "failed"; }
    void OnCityBlocked(const std::string& c) override {
        result = "blocked";
        city = c;
    }
    void OnCityNormal(const std::string& c) override {
        result = "normal";
        city = c;
    }
};

VotingProbe& Probe(vuvad::Component& c) { return dynamic_cast<VotingProbe&>(c); }

const CheckAdapterRegistrar kVoting{CheckAdapter{
    .key = "voting",
    .create =
        [](vuvad::GameObject& host) -> vuvad::Component* {
            game::geo::RegisterVotingTypes();
            vuvad::TypeRegistry::Instance().Register<VotingProbe>("IPLocationAndBlockProbe");
            return host.AddComponent<VotingProbe>();
        },
    .start = [](vuvad::Component&) {},  // the check starts with its object
    .finished = [](vuvad::Component& c) { return !Probe(c).result.empty(); },
    .outcome =
        [](vuvad::Component& c) {
            const auto& p = Probe(c);
            return nlohmann::json{
                {"result", p.result.empty() ? nlohmann::json() : nlohmann::json(p.result)},
                {"city", p.city.empty() ? nlohmann::json() : nlohmann::json(p.city)},
            };
        },
}};

}  // namespace
