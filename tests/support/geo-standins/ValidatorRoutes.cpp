// The services of the consensus, precise and enhanced checks. Each check has its own hosts here,
// so their answers can differ from the other checks' without clashing on the same paths. The
// ip-api answers are served compact, as the live service sends them: the consensus reader looks
// for "status":"success" without spaces. The scenario: the device is in Guangzhou, which every
// check blocks.

#include "tests/support/geo-standins/GeoStandins.h"

namespace geo_standins {
namespace {

// Rewrites a recording's body without the spaces between its tokens, so `"status": "success"`
// becomes `"status":"success"`. The ordered_json type keeps the keys in the recording's order,
// where plain json would sort them by name. Parsing runs with exceptions off, so a body that is
// not JSON comes back discarded and is served as recorded.
vuvad::StandInAnswer Compact(const std::string& file) {
    vuvad::StandInAnswer answer = Recorded(file);
    if (answer.status != 200) return answer;
    auto json = nlohmann::ordered_json::parse(answer.body, nullptr, false);
    if (!json.is_discarded()) answer.body = json.dump();
    return answer;
}

// Shapes of real answers for services without a recording in the samples folder.
constexpr const char* kMyIpHongKong = R"({"ip":"8.210.158.178","country":"Hong Kong","cc":"HK"})";
// The compiler joins the neighbouring literals into one string with nothing between them, so the
// text is already compact and goes to the server without passing through Compact.
constexpr const char* kFreeIpApiGuangzhou =
    R"({"ipVersion":4,"ipAddress":"121.8.215.106","latitude":23.127361,"longitude":113.264572,"countryName":"China",)"
    R"("countryCode":"CN","timeZone":"+08:00","zipCode":"510140","cityName":"Guangzhou","regionName":"Guangdong",)"
    R"("isProxy":true,"continent":"Asia","continentCode":"AS"})";
constexpr const char* kIpGeolocationInvalidKey = R"({"message":"Provided API key is not valid."})";

// The constructor puts the module into Modules() before main starts, but the two lambdas run
// later: routes first, once the samples folder is settled, then settings, once the servers have
// ports. A service name and scheme must be the same in both, because BaseUrl gives an empty string
// for a pair that no route declared and the URL would then be a bare path.
const ModuleRegistrar kConsensus{Module{
    .name = "consensus",
    .routes =
        [](Plan& plan) {
            // No query is given, so this path answers any query, including the lang and fields
            // that the settings below add to the URL.
            plan.Add("consensus-ip-api", false, "/json/", Compact("ip-api_zh-CN_Guangzhou_ihmily.json"));
            plan.Add("consensus-ipapi", true, "/json/", Compact("ipapi-co_Guangzhou_ihmily.json"));
            // This source disagrees with the Guangzhou recordings above. The settings give it the
            // smallest weight, 1 of the 8 that the four services have together (3 + 2 + 1 + 2).
            plan.Add("consensus-myip", true, "/", vuvad::StandInAnswer::Json(kMyIpHongKong));
            plan.Add("consensus-ipinfo", true, "/json", Compact("ipinfo_8.8.8.8_geocoder.json"));
        },
    .settings =
        [](const Hosts& hosts, std::map<std::string, nlohmann::json>& settings) {
            auto service = [](const std::string& name, const std::string& url, int weight, const std::string& parser) {
                return nlohmann::json{{"name", name}, {"url", url}, {"weight", weight}, {"timeout", 5}, {"parserType", parser}};
            };
            // nlohmann::json makes an object of a braced list when each element is a pair that
            // starts with a string. The list of service(...) results holds objects instead, so
            // freeAPIs becomes an array.
            settings["consensus"] = {
                {"freeAPIs",
                 {service("IP-API",
                          hosts.BaseUrl("consensus-ip-api", false) +
                              "/json/?lang=zh-CN&fields=status,country,regionName,city,query",
                          3, "IPAPI"),
                  service("IPAPICo", hosts.BaseUrl("consensus-ipapi", true) + "/json/", 2, "IPAPICo"),
                  service("MyIP", hosts.BaseUrl("consensus-myip", true) + "/", 1, "MyIP"),
                  service("IPInfo", hosts.BaseUrl("consensus-ipinfo", true) + "/json", 2, "IPInfo")}},
                {"enableCache", false},
            };
        },
}};

// Some recordings are the same as in the consensus module, but the service names differ, so each
// check has its own servers. An override for precise-ip-api leaves consensus-ip-api as it was.
const ModuleRegistrar kPrecise{Module{
    .name = "precise",
    .routes =
        [](Plan& plan) {
            plan.Add("precise-ip-api", false, "/json/", Compact("ip-api_zh-CN_Guangzhou_ihmily.json"));
            plan.Add("precise-ipapi", true, "/json/", Compact("ipapi-co_Guangzhou_ihmily.json"));
            plan.Add("precise-ipinfo", true, "/json", Compact("ipinfo_widget-demo_Shenzhen_nested_ihmily.json"));
            plan.Add("precise-freeipapi", true, "/api/json", vuvad::StandInAnswer::Json(kFreeIpApiGuangzhou));
            // The status goes with the body here, since Json would otherwise carry the text of a
            // refusal with no matching code: the provider refuses its key whatever the request
            // sends.
            plan.Add("precise-ipgeolocation", true, "/ipgeo", vuvad::StandInAnswer::Json(kIpGeolocationInvalidKey, 401));
        },
    .settings =
        [](const Hosts& hosts, std::map<std::string, nlohmann::json>& settings) {
            // The weight arrives as a float and is stored as a double, so the settings file shows
            // 0.9f as 0.8999999761581421.
            auto provider = [](const std::string& name, const std::string& url, int priority, float weight, int timeout,
                               const std::string& parser) {
                return nlohmann::json{{"name", name},         {"urlTemplate", url},   {"priority", priority},
                                      {"weight", weight},     {"timeoutSeconds", timeout}, {"maxRetries", 1},
                                      {"responseParser", parser}};
            };
            // Built apart from the other providers because it needs two more keys than the lambda
            // writes. {API_KEY} stays in the URL as literal text; the /ipgeo route takes any
            // query, so it matches whatever stands there.
            auto ipgeolocation = provider("IPGeolocation", hosts.BaseUrl("precise-ipgeolocation", true) + "/ipgeo?apiKey={API_KEY}",
                                          5, 0.95f, 10, "IPGEOLOCATION");
            ipgeolocation["requiresAPIKey"] = true;
            ipgeolocation["apiKey"] = "demo-key-not-real";
            settings["precise"] = {
                {"apiProviders",
                 {provider("IP-API",
                           hosts.BaseUrl("precise-ip-api", false) +
                               "/json/?fields=status,message,country,countryCode,region,regionName,city,district,zip,"
                               "lat,lon,timezone,isp,org,as,query&lang=zh-CN",
                           1, 0.9f, 8, "IP_API"),
                  provider("IPAPICo", hosts.BaseUrl("precise-ipapi", true) + "/json/", 2, 0.8f, 10, "IPAPI_CO"),
                  provider("IPInfo", hosts.BaseUrl("precise-ipinfo", true) + "/json", 3, 0.7f, 10, "IPINFO"),
                  provider("FreeIPAPI", hosts.BaseUrl("precise-freeipapi", true) + "/api/json", 4, 0.6f, 8, "FREE_IP_API"),
                  ipgeolocation}},
                {"enableCaching", false},
            };
        },
}};

const ModuleRegistrar kEnhanced{Module{
    .name = "enhanced",
    .routes =
        [](Plan& plan) {
            plan.Add("enhanced-ip-api", false, "/json/", Compact("ip-api_zh-CN_Guangzhou_ihmily.json"));
            plan.Add("enhanced-ipapi", true, "/json/", Compact("ipapi-co_Guangzhou_ihmily.json"));
        },
    .settings =
        [](const Hosts& hosts, std::map<std::string, nlohmann::json>& settings) {
            // The outer list holds two objects and so becomes an array, while each inner list of
            // name and url pairs becomes an object. Dropping one level of braces would change the
            // shape of the file.
            settings["enhanced"] = {
                {"apiProviders",
                 {{{"name", "IP-API"},
                   {"url", hosts.BaseUrl("enhanced-ip-api", false) +
                               "/json/?fields=country,countryCode,region,regionName,city,lat,lon,timezone,isp,query&lang=zh-CN"}},
                  {{"name", "IPAPICo"}, {"url", hosts.BaseUrl("enhanced-ipapi", true) + "/json/"}}}},
                {"blockingStrategy", "HideCity"},
            };
        },
}};

}  // namespace
}  // namespace geo_standins
