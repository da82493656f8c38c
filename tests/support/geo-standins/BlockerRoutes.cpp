// The services of the multi-service blocker: four of them answer, three for Guangzhou, so the
// blocker reaches a consensus and blocks.

#include "tests/support/geo-standins/GeoStandins.h"

namespace geo_standins {
namespace {

// The inner pairs each start with a string, so nlohmann::json builds an object from them and not
// an array.
nlohmann::json Endpoint(const std::string& name, const std::string& url, int priority) {
    return {{"name", name}, {"url", url}, {"priority", priority}, {"timeout", 5}};
}

// Constructed during static initialization, which hands both callbacks to ModuleRegistrar without
// a call by name from this code.
const ModuleRegistrar kBlocker{Module{
    .name = "blocker",
    .routes =
        [](Plan& plan) {
            // The name, flag and path of each route must agree with the matching URL in the
            // settings below, or an endpoint would point where no recording is served.
            plan.Add("geolocation-db", true, "/json/", Recorded("geolocation-db_Singapore_ihmily.json"));
            plan.Add("ipapi", true, "/json/", Recorded("ipapi-co_Guangzhou_ihmily.json"));
            plan.Add("ip-sb", true, "/geoip", Recorded("ip-sb_geoip_Guangzhou_ihmily.json"));
            plan.Add("ip-api", false, "/json/", Recorded("ip-api_zh-CN_Guangzhou_ihmily.json"));
        },
    .settings =
        [](const Hosts& hosts, std::map<std::string, nlohmann::json>& settings) {
            // The endpoint called "geoip" uses the ip-sb host; the other three share their host's
            // name. List order and priority differ: the second entry has priority 1.
            settings["blocker"] = {
                {"apiEndpoints",
                 {Endpoint("geolocation-db", hosts.BaseUrl("geolocation-db", true) + "/json/", 2),
                  Endpoint("ipapi", hosts.BaseUrl("ipapi", true) + "/json/", 1),
                  Endpoint("geoip", hosts.BaseUrl("ip-sb", true) + "/geoip", 3),
                  Endpoint("ip-api", hosts.BaseUrl("ip-api", false) + "/json/", 4)}},
                {"minConsensus", 2},
                {"maxRetries", 1},
            };
        },
}};

}  // namespace
}  // namespace geo_standins
