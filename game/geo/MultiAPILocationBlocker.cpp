/*
 * Asks geolocation services over HTTP, turns each answer into a reading and decides by vote
 * whether the city is blocked. A run clears the previous answers, starts the calls side by side,
 * waits for them, counts the votes and publishes the decision through accessBlocked and an event.
 * The calls share apiResults, keyed by service label, and successfulAPIs, which holds the labels
 * in order of first success; the vote reads both. The steps must run in that order, since later
 * ones read what earlier ones stored.
 */
#include "game/geo/MultiAPILocationBlocker.h"
#include "registered/vuvad_game_geo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/NumberFormat.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "game/geo/GameController.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/GeoText.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/JSONHelper.h"

namespace game::geo {
namespace {

using Keys = std::vector<std::string>;

struct KeyLists {
    Keys city, region, country, countryCode, ip;
};

// Which keys hold each field, by the service's lower-cased label.
const KeyLists& KeysFor(const std::string& label) {
    // Order within a list is preference: GetValue returns the first key present, so an ip-api
    // answer holding both regionName and region gives regionName. The labels ip-api and ipapi
    // select different lists.
    static const KeyLists ipApi{{"city"}, {"regionName", "region", "state"}, {"country"},
                                {"countryCode", "country_code"}, {"query", "ip"}};
    static const KeyLists ipapi{{"city"}, {"region", "regionName", "state"}, {"country_name", "country"},
                                {"country_code", "countryCode"}, {"ip"}};
    static const KeyLists ipinfo{{"city"}, {"region", "state", "regionName"}, {"country"},
                                 {"countryCode", "country_code"}, {"ip"}};
    static const KeyLists geolocationDb{{"city"}, {"state", "region", "regionName"}, {"country_name", "country"},
                                        {"country_code", "countryCode"}, {"IPv4", "ip"}};
    static const KeyLists geoip{{"city"}, {"region", "state", "regionName"}, {"country"},
                                {"countryCode", "country_code"}, {"ip"}};
    // Labels without a list of their own end here. With no country-code keys, Read leaves
    // countryCode empty for them.
    static const KeyLists other{{"city", "City"},
                                {"region", "Region", "state", "State", "regionName"},
                                {"country", "Country", "country_name", "countryName"},
                                {},
                                {"ip", "IP", "query", "IPv4"}};
    if (label == "ip-api") return ipApi;
    if (label == "ipapi") return ipapi;
    if (label == "ipinfo") return ipinfo;
    if (label == "geolocation-db") return geolocationDb;
    if (label == "geoip") return geoip;
    return other;
}

// A missing field and an empty one both come back as empty text, so callers cannot tell them
// apart.
std::string Read(const FlatJsonMap& map, const Keys& keys) {
    if (keys.empty()) return {};
    return JSONHelper::GetValue(map, keys).value_or(std::string());
}

// A request's time-out is whole seconds: 5.9 waits 5.
double WholeSeconds(float seconds) { return std::isfinite(seconds) ? std::trunc(static_cast<double>(seconds)) : 0.0; }

// Clears the run flag however the run ends, also when its routine is stopped part-way.
struct RunFlag {
    bool& flag;
    ~RunFlag() { flag = false; }
};

}  // namespace

std::vector<APIEndpoint> MultiAPILocationBlocker::DefaultEndpoints() {
    APIEndpoint e;
    // The name does more than label the log: KeysFor picks the JSON keys by it, and it is the key
    // in apiResults. Changing it can change which fields are read.
    e.name = "geolocation-db";
    e.url = "https://geolocation-db.com/json/";
    e.cityField = "city";
    e.regionField = "state";
    e.requiresSSL = true;
    e.priority = 2;
    e.timeout = 5;
    return {e};
}

vuvad::Routine MultiAPILocationBlocker::RunFullVerification() {
    if (isChecking) co_return;
    isChecking = true;
    // Created only after the early exit above, so a second run that finds the flag set leaves
    // without clearing the flag of the run in progress.
    RunFlag running{isChecking};
    // Each run counts only its own answers, whether Revalidate or a caller started it.
    apiResults.clear();
    successfulAPIs.clear();
    Log("=== 开始地理位置验证 ===");
    co_await CallMultipleAPIs();
    co_await AnalyzeResults();
    ExecuteFinalDecision();
}

void MultiAPILocationBlocker::Revalidate() {
    // Checked before the clearing below; otherwise a second request would wipe the answers a
    // running check is still collecting.
    if (isChecking) return;
    apiResults.clear();
    successfulAPIs.clear();
    StartRoutine(RunFullVerification());
}

std::string MultiAPILocationBlocker::GetVerificationStatus() const {
    if (isChecking) return "checking";
    // Reflects the last decision reached, and reads "allowed" before any run has finished because
    // accessBlocked starts false.
    return accessBlocked ? "blocked" : "allowed";
}

bool MultiAPILocationBlocker::CheckIfBlocked(const std::string& city, const std::string& /*region*/) const {
    // Only the city is compared; the region has no influence on the verdict.
    return MatchesBlockedCity(blockedCities, city);
}

vuvad::Routine MultiAPILocationBlocker::CallMultipleAPIs() {
    // Keeps the index below inside the list. A zero or negative maxAPIAttempts starts no call, and
    // the run then ends as "all_failed".
    const int count = std::min(maxAPIAttempts, static_cast<int>(apiEndpoints.size()));
    Log(fmt::format("准备调用 {} 个API进行验证", count));

    // Sorting a copy leaves the configured order alone, and the stable sort keeps that order among
    // equal priorities. With priorities 3, 1, 2 and a limit of 2, the services with 1 and 2 are
    // asked.
    std::vector<APIEndpoint> sorted = apiEndpoints;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const APIEndpoint& a, const APIEndpoint& b) { return a.priority < b.priority; });
    std::vector<vuvad::RoutineHandle> calls;
    // All calls are started before the first is awaited, so a slow service does not hold back the
    // others. Awaiting the handles in turn ends this step only when the slowest call is done.
    for (int i = 0; i < count; ++i) calls.push_back(StartRoutine(CallSingleAPI(sorted[static_cast<std::size_t>(i)])));
    for (vuvad::RoutineHandle call : calls) co_await call;

    Log(fmt::format("API调用完成。成功: {}, 总计尝试: {}", successfulAPIs.size(), apiResults.size()));
}

// The endpoint is taken by value so that the routine owns its copy across every suspension,
// whatever happens to the caller's list.
vuvad::Routine MultiAPILocationBlocker::CallSingleAPI(APIEndpoint endpoint) {
    const double startTime = vuvad::Time::timeAsDouble();
    int attempt = 0;
    bool success = false;
    // maxRetries counts the extra tries: 1 allows two requests, with a 1 second pause before the
    // second, while 3 gives pauses of 1, 2 and 3 seconds. Network errors, HTTP errors and
    // unreadable answers all lead to another try.
    while (attempt <= maxRetries && !success) {
        if (attempt > 0) {
            Log(fmt::format("第 {} 次重试 API: {}", attempt, endpoint.name));
            co_await vuvad::WaitForSeconds(static_cast<float>(attempt));
        }
        if (debugMode) Log("调用 API: " + endpoint.name);
        vuvad::HttpRequest request =
            GeoHttp::Get(GeoHttp::Options(endpoint.url, WholeSeconds(endpoint.timeout)));
        co_await vuvad::Await(request);
        // Counted from the start of the routine, so a reading won on a retry includes the failed
        // tries and the pauses before it.
        const auto elapsed = static_cast<float>(vuvad::Time::timeAsDouble() - startTime);

        std::string status;
        if (request.IsNetworkError()) {
            status = "✗ API " + endpoint.name + " 调用失败: " + "网络错误" + " - " + request.Error();
        } else if (request.IsHttpError()) {
            status = "✗ API " + endpoint.name + " 调用失败: " + fmt::format("HTTP错误: {}", request.Status()) + " - " +
                     request.Error();
        } else if (auto reading = ParseAPIResponse(endpoint, request.Body(), elapsed)) {
            status = fmt::format("✓ API {} 成功: {}, {} ({}s)", endpoint.name, reading->city, reading->region,
                                 vuvad::FormatFixed(elapsed, 2));
            // A label listed twice in the settings still votes once: the later answer replaces it.
            if (std::find(successfulAPIs.begin(), successfulAPIs.end(), endpoint.name) == successfulAPIs.end())
                successfulAPIs.push_back(endpoint.name);
            // The reading is moved away here, so the status text that quotes its city and region
            // has to be built first.
            apiResults[endpoint.name] = std::move(*reading);
            success = true;
        } else {
            status = "✗ API " + endpoint.name + " 解析失败";
        }
        Log(status);
        ++attempt;
    }
}

std::optional<MultiAPILocationBlocker::LocationData> MultiAPILocationBlocker::ParseAPIResponse(
    const APIEndpoint& endpoint, const std::string& json, float responseTime) {
    try {
        LocationData data;
        data.apiName = endpoint.name;
        data.rawResponse = json;
        data.responseTime = responseTime;

        const FlatJsonMap map = JSONHelper::ParseSimpleJSON(json);
        // Returning no reading makes CallSingleAPI treat the answer as a failure and try again
        // while retries remain.
        if (map.empty()) {
            Log("API " + endpoint.name + " 返回空数据或解析失败");
            return std::nullopt;
        }
        const KeyLists& keys = KeysFor(ToLowerText(endpoint.name));
        data.city = Read(map, keys.city);
        data.region = Read(map, keys.region);
        data.country = Read(map, keys.country);
        data.countryCode = Read(map, keys.countryCode);
        data.ip = Read(map, keys.ip);
        // An empty city is never held against the block list, so such a reading stays unblocked.
        if (!data.city.empty()) data.isBlocked = CheckIfBlocked(data.city, data.region);

        Log("解析 " + endpoint.name + ": 城市=" + data.city + ", 地区=" + data.region + ", 国家=" + data.country +
            ", IP=" + data.ip);
        return data;
    } catch (const std::exception& e) {
        Log("解析API响应时出错 (" + endpoint.name + "): " + e.what());
        Log("原始JSON: " + json);
        return std::nullopt;
    }
}

vuvad::Routine MultiAPILocationBlocker::AnalyzeResults() {
    // Failed calls add no label, so an empty list means that no service gave a reading.
    // ExecuteFinalDecision then applies allAPIFailedAction.
    if (successfulAPIs.empty()) {
        Log("所有API调用均失败，使用默认行为");
        finalDecision = "all_failed";
        co_return;
    }
    Log(fmt::format("开始分析 {} 个API的结果...", successfulAPIs.size()));

    struct Tally {
        std::string key;
        int votes = 0;
    };
    std::vector<Tally> tallies;  // in the order keys first appeared
    int blockedCount = 0;
    int notBlockedCount = 0;
    for (const std::string& label : successfulAPIs) {
        auto it = apiResults.find(label);
        if (it == apiResults.end()) continue;
        const LocationData& reading = it->second;
        // Votes are counted for the exact pair of city and region. "Hangzhou|Zhejiang" and
        // "Hangzhou|" are two candidates with one vote each, not one with two.
        const std::string key = reading.city + "|" + reading.region;
        auto tally = std::find_if(tallies.begin(), tallies.end(), [&](const Tally& t) { return t.key == key; });
        if (tally == tallies.end()) tallies.push_back({key, 1});
        else ++tally->votes;
        (reading.isBlocked ? blockedCount : notBlockedCount)++;
    }

    // The strict comparison lets the earliest candidate win a tie, and the order follows
    // successfulAPIs, so the service that answered first decides. The pointer stays valid because
    // tallies no longer changes.
    const Tally* best = nullptr;
    for (const Tally& t : tallies)
        if (!best || t.votes > best->votes) best = &t;
    const int bestVotes = best ? best->votes : 0;

    // With the default minimum of 2, two equal answers out of three agree, while three different
    // ones or a single lone answer fall short and the run ends as allowed.
    if (bestVotes < minConsensus) {
        Log(fmt::format("未达成共识 (最高票数: {}, 需要: {})", bestVotes, minConsensus));
        finalDecision = "allowed_weighted";
    } else {
        // Undoes the joining above: the city is what stands before the first bar, the region
        // everything after it.
        const std::size_t bar = best->key.find('|');
        LocationData agreed;
        agreed.city = best->key.substr(0, bar);
        agreed.region = best->key.substr(bar + 1);
        // The verdict weighs all readings, not only those that voted for the winning place. Two
        // blocked against one unblocked blocks; two against two does not.
        agreed.isBlocked = blockedCount > notBlockedCount;
        finalLocation = agreed;
        Log(fmt::format("达成共识: {} (可信度: {}/{}个API支持)", agreed.city, bestVotes, successfulAPIs.size()));
        finalDecision = agreed.isBlocked ? "blocked" : "allowed";
    }

    std::string report = "=== API验证详情 ===";
    for (const std::string& label : successfulAPIs) {
        auto it = apiResults.find(label);
        if (it == apiResults.end()) continue;
        report += fmt::format("\n{}: {}, {} - 屏蔽: {}", label, it->second.city, it->second.region,
                              vuvad::FormatBool(it->second.isBlocked));
    }
    Log(report);
}

void MultiAPILocationBlocker::ExecuteFinalDecision() {
    // Without an agreed location the reasons name an empty city.
    const std::string city = finalLocation ? finalLocation->city : std::string();
    bool blocked = false;
    std::string reason;
    if (finalDecision == "blocked" || finalDecision == "blocked_weighted") {
        blocked = true;
        reason = "检测到屏蔽地区: " + city;
    } else if (finalDecision == "allowed" || finalDecision == "allowed_weighted") {
        reason = "允许访问地区: " + city;
    } else if (finalDecision == "all_failed") {
        // Only AllowAccess lets the run pass here, so AskUser blocks just as BlockAccess does.
        blocked = allAPIFailedAction != DefaultAction::AllowAccess;
        reason = "所有API调用失败，使用默认策略";
    } else {
        reason = "未知状态";
    }

    // Set before the event so that a listener reading AccessBlocked sees the new verdict. During a
    // full run isChecking is still true at this point, so a listener gets "checking" from
    // GetVerificationStatus and its call to Revalidate does nothing.
    accessBlocked = blocked;
    try {
        OnCheckComplete.Raise(finalDecision, finalLocation, blocked);
    } catch (const std::exception& e) {
        // A failing listener must not leave the run without its decision.
        vuvad::Log::Error(std::string("[LocationBlocker] OnCheckComplete listener failed: ") + e.what());
    }
    if (blocked) BlockApplicationAccess(reason);
    else AllowApplicationAccess(reason);
    Log("最终决定: " + reason + " (状态: " + finalDecision + ")");
}

// Reports only and changes no state; accessBlocked has already been set by ExecuteFinalDecision.
void MultiAPILocationBlocker::BlockApplicationAccess(const std::string& reason) { Log("⛔ 访问被阻止: " + reason); }

void MultiAPILocationBlocker::AllowApplicationAccess(const std::string& reason) { Log("✅ 访问允许: " + reason); }

void MultiAPILocationBlocker::Log(const std::string& message) {
    // debugMode silences the engine log alone; OnStatusUpdate listeners receive each message
    // either way.
    if (debugMode) vuvad::Log::Info("[LocationBlocker] " + message);
    OnStatusUpdate.Raise(message);
}

void MultiAPILocationBlocker::Describe(vuvad::TypeBuilder<MultiAPILocationBlocker>& t) {
    // The settings and Revalidate are registered under these strings, which do not follow a
    // renamed member by themselves. The results of a run are not registered.
    t.Field("apiEndpoints", &MultiAPILocationBlocker::apiEndpoints)
        .Field("blockedCities", &MultiAPILocationBlocker::blockedCities)
        .Field("debugMode", &MultiAPILocationBlocker::debugMode)
        .Field("minConsensus", &MultiAPILocationBlocker::minConsensus)
        .Field("maxAPIAttempts", &MultiAPILocationBlocker::maxAPIAttempts)
        .Field("maxRetries", &MultiAPILocationBlocker::maxRetries)
        .Field("allAPIFailedAction", &MultiAPILocationBlocker::allAPIFailedAction)
        .Operation("Revalidate", &MultiAPILocationBlocker::Revalidate);
}

void RegisterBlockerTypes() {
    vuvad::registered::vuvad_game_geo();
}

}  // namespace game::geo
