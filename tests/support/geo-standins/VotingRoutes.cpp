// The requests of the voting check: the two ip-api requests answer in Chinese (广州市), the other
// services in English, which the check does not count.

#include "tests/support/geo-standins/GeoStandins.h"

namespace geo_standins {
namespace {

const ModuleRegistrar kVoting{Module{
    .name = "voting",
    .routes =
        [](Plan& plan) {
            plan.Add("ip-api", false, "/json/", Recorded("ip-api_zh-CN_Guangzhou_ihmily.json"));
            plan.Add("ipapi", true, "/json/", Recorded("ipapi-co_Guangzhou_ihmily.json"));
            plan.Add("ip-sb", true, "/geoip", Recorded("ip-sb_geoip_Guangzhou_ihmily.json"));
            plan.Add("ipwhois", true, "/json/", Recorded("ipwhois-app_Guangzhou_ihmily.json"));
            plan.Add("geolocation-db", true, "/json/", Recorded("geolocation-db_Singapore_ihmily.json"));
        },
    .settings =
        [](const Hosts& hosts, std::map<std::string, nlohmann::json>& settings) {
            settings["voting"] = {
                {"ipApiHost", hosts.HostPort("ip-api", false)},
                {"ipapiHost", hosts.HostPort("ipapi", true)},
                {"ipSbHost", hosts.HostPort("ip-sb", true)},
                {"ipwhoisHost", hosts.HostPort("ipwhois", true)},
                {"geoipDbHost", hosts.HostPort("geolocation-db", true)},
            };
        },
}};

}  // namespace
}  // namespace geo_standins
