/*
 * Finds the player's city by letting six lookup requests vote, then calls one of three hooks for
 * failed, blocked or normal. Awake claims the single instance and builds the request list, and
 * Start launches the check. Each RequestRoutine writes a city or a status text into
 * _allApiResults, which the check cleans into _validCityResults once all requests have ended.
 * VoteForFinalCity counts those and breaks ties by list order. Status texts and cities share one
 * list, so the wording of the statuses is part of the filtering.
 */
#include "game/geo/IPLocationAndBlock.h"
#include "registered/vuvad_game_geo.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "game/geo/CityText.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/GeoText.h"
#include "game/geo/GeoTypes.h"

namespace game::geo {
namespace {

// Built on first use and shared by all six requests.
const std::vector<std::pair<std::string, std::string>>& RequestHeaders() {
    static const std::vector<std::pair<std::string, std::string>> headers{
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/128.0.0.0 Safari/537.36"},
        {"Accept-Language", "zh-CN,zh;q=0.9"},
        {"Accept", "application/json,text/plain,*/*"},
        {"Content-Type", "application/json;charset=utf-8"},
    };
    return headers;
}

// Removes each part wherever it occurs, not just at the end, and in the order given, so a part
// contained in a longer one has to come later.
std::string RemoveAll(std::string text, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) text = ReplaceAll(text, part, "");
    return text;
}

}  // namespace

void IPLocationAndBlock::Awake() {
    // The first instance wins. A later copy returns here with an empty request list, which Start
    // recognises by comparing itself with instance_.
    if (instance_) return;
    instance_ = this;
    vuvad::DontDestroyOnLoad(gameObject());
    const auto parse = [](const std::string& body) { return GetCityFromJson(body); };
    // List order is also the priority in a tied vote. The URLs are put together here, so a host
    // changed after Awake has no effect. One host serves both ip-api entries and can therefore
    // cast two votes.
    _locationApis = {
        {"http://" + ipApiHost + "/json/?lang=zh-CN&fields=city,status", "ip-api-1", parse},
        {"https://" + ipapiHost + "/json/?lang=zh-CN", "ipapi-1", parse},
        {"http://" + ipApiHost + "/json/?lang=zh-CN&fields=city,status&timeout=5000", "ip-api-2", parse},
        {"https://" + ipSbHost + "/geoip?lang=zh-CN", "ip-sb-1", parse},
        {"https://" + ipwhoisHost + "/json/", "ipwhois-1", parse},
        {"https://" + geoipDbHost + "/json/", "geoip-db-1", parse},
    };
}

void IPLocationAndBlock::Start() {
    // A later copy (the first scene loads again at every launch) has no requests: its check could
    // only report a failure that never happened, so it stays silent.
    if (instance_.get() != this) return;
    // This check is the one that runs by itself, so when the player turned checks off it does not
    // start at all rather than fail six times.
    if (!GeoHttp::enabled) {
        vuvad::Log::Info("=====【WebGL多重IP定位验证】位置检查已关闭，不执行=====");
        return;
    }
    StartRoutine(DoMultiVerifyIPLocationAndBlockCheck());
}

// An existing name keeps its position, so the order of the list never depends on which answer
// arrives first.
void IPLocationAndBlock::SetResult(const std::string& name, std::string value) {
    for (auto& [key, text] : _allApiResults)
        if (key == name) {
            text = std::move(value);
            return;
        }
    _allApiResults.emplace_back(name, std::move(value));
}

vuvad::Routine IPLocationAndBlock::DoMultiVerifyIPLocationAndBlockCheck() {
    vuvad::Log::Info("=====【WebGL多重IP定位验证】开始执行=====");
    _allApiResults.clear();
    _validCityResults.clear();
    // Placing every name up front fixes the order before any request can write its answer.
    for (const LocationApiInfo& api : _locationApis) SetResult(api.Name, "待请求");

    std::vector<vuvad::RoutineHandle> requests;
    for (const LocationApiInfo& api : _locationApis) requests.push_back(StartRoutine(RequestRoutine(api)));
    // All requests are already running, so awaiting them in turn takes about as long as the
    // slowest one. The vote must wait for this: the placeholder texts would pass the filter below
    // as if they were cities.
    for (vuvad::RoutineHandle request : requests) co_await request;

    vuvad::Log::Info("-----【所有定位接口原始返回结果】-----");
    for (const auto& [name, value] : _allApiResults) vuvad::Log::Info(name + "：" + value);
    vuvad::Log::Info("--------------------------------------");

    for (const auto& [name, value] : _allApiResults) {
        // These fragments match the texts RequestRoutine writes, 请求失败 and 解析无城市. Changing the
        // wording there without changing it here would let an error text vote.
        if (value.empty() || value.find("失败") != std::string::npos || value.find("无城市") != std::string::npos ||
            value == "未知" || value == "null")
            continue;
        // The long suffixes go first: removing 市 first would leave 重庆直辖.
        std::string city = RemoveAll(TrimText(value), {"自治区", "直辖市", "特别行政区"});
        // With the long suffixes gone, 北京市 becomes 北京, the bare form that the block list uses and
        // that lets differently written answers count as one city.
        city = RemoveAll(std::move(city), {"市", "省"});
        // An answer made up of nothing but suffixes is empty by now and gets no vote.
        if (city.empty() || city == "未知") continue;
        _validCityResults.push_back(std::move(city));
    }
    vuvad::Log::Info(fmt::format("-----【清洗后有效投票结果】（共{}个）：{}-----", _validCityResults.size(),
                                 Join(_validCityResults, "，")));

    // This counts usable answers, not agreement: two different cities are enough to go on, and the
    // tie-break then decides.
    if (static_cast<int>(_validCityResults.size()) < MIN_VALID_RESULT_COUNT) {
        vuvad::Log::Error(fmt::format("=====【WebGL多重IP定位验证】失败：有效结果仅{}个，低于最小要求{}个=====",
                                      _validCityResults.size(), MIN_VALID_RESULT_COUNT));
        OnLocationFailed();
        co_return;
    }

    const std::string city = VoteForFinalCity();
    if (city.empty() || city == "未知") {
        vuvad::Log::Error("=====【WebGL多重IP定位验证】失败：投票无有效结果=====");
        OnLocationFailed();
        co_return;
    }
    vuvad::Log::Info("=====【WebGL多重IP定位验证】完成：最终投票城市→" + city + "=====");
    // An exact match on the bare name, so it depends on the suffixes having been removed above.
    if (_blockCities.contains(city)) {
        vuvad::Log::Info("=====【城市屏蔽】当前城市" + city + "属于屏蔽列表，执行屏蔽逻辑=====");
        OnCityBlocked(city);
    } else {
        vuvad::Log::Info("=====【城市验证】当前城市" + city + "正常，执行业务逻辑=====");
        OnCityNormal(city);
    }
}

// The entry is taken by value so that the coroutine frame keeps its own copy while the request is
// pending. Every path ends by replacing the status text.
vuvad::Routine IPLocationAndBlock::RequestRoutine(LocationApiInfo api) {
    SetResult(api.Name, "请求中...");
    vuvad::HttpRequest request = GeoHttp::Get(
        GeoHttp::Options(api.Url, REQUEST_TIMEOUT, RequestHeaders(), /*maxRedirects=*/0));
    co_await vuvad::Await(request);
    // Redirects are not followed, so a 3xx answer is a failure: its body is not a location.
    const bool redirected = request.Succeeded() && request.Status() >= 300 && request.Status() < 400;
    if (request.IsNetworkError() || request.IsHttpError() || redirected) {
        // A redirect did not fail as a request, so its error text is made from the status code.
        const std::string error = redirected ? vuvad::HttpStatusErrorText(request.Status()) : request.Error();
        SetResult(api.Name, "请求失败：" + error);
        vuvad::Log::Warning("接口" + api.Name + "请求失败：" + error + "，URL：" + RedactUrl(api.Url));
        co_return;
    }
    std::optional<std::string> city = api.ParseFunc ? api.ParseFunc(TrimText(request.Body())) : std::nullopt;
    // A missing and an empty city get the same text, which the filter in the check then drops.
    SetResult(api.Name, city && !city->empty() ? *city : std::string("解析无城市"));
}

std::optional<std::string> IPLocationAndBlock::GetCityFromJson(const std::string& json) {
    return ChineseCityFromJson(json);
}

// Returns the name with the most votes, or an empty string when there is none, which the caller
// treats as a failure.
std::string IPLocationAndBlock::VoteForFinalCity() {
    if (_validCityResults.empty()) return {};
    std::vector<std::pair<std::string, int>> counts;  // first-seen order
    for (const std::string& name : _validCityResults) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
        if (it == counts.end()) counts.emplace_back(name, 1);
        else ++it->second;
    }
    // The stable sort keeps first-seen order among equal counts and puts the highest count in
    // front for the next line.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const int top = counts.front().second;
    std::vector<std::string> candidates;
    for (const auto& [name, count] : counts)
        if (count == top) candidates.push_back(name);

    std::string winner;
    if (candidates.size() == 1) {
        winner = candidates.front();
    } else {
        // With 北京 and 上海 at two votes each, the one whose answer stands first in the request list
        // wins.
        vuvad::Log::Warning(
            fmt::format("-----【投票并列】{}均为{}票，按接口优先级兜底-----", Join(candidates, "，"), top));
        // The tie-break strips only these two suffixes.
        for (const auto& [name, value] : _allApiResults) {
            const std::string cleaned = RemoveAll(TrimText(value), {"市", "省"});
            if (std::find(candidates.begin(), candidates.end(), cleaned) != candidates.end()) {
                winner = cleaned;
                break;
            }
        }
    }

    vuvad::Log::Info("-----【投票统计结果】-----");
    for (const auto& [name, count] : counts) vuvad::Log::Info(fmt::format("{}：{}票", name, count));
    vuvad::Log::Info("--------------------------");
    return winner;
}

void IPLocationAndBlock::Describe(vuvad::TypeBuilder<IPLocationAndBlock>& t) {
    // The host fields are registered by name, which lets scene data or a tool point a request at
    // another server without touching paths or queries.
    t.Field("ipApiHost", &IPLocationAndBlock::ipApiHost)
        .Field("ipapiHost", &IPLocationAndBlock::ipapiHost)
        .Field("ipSbHost", &IPLocationAndBlock::ipSbHost)
        .Field("ipwhoisHost", &IPLocationAndBlock::ipwhoisHost)
        .Field("geoipDbHost", &IPLocationAndBlock::geoipDbHost);
}

void RegisterVotingTypes() {
    // The same function RegisterConsensusTypes calls, so it is entered more than once at start-up.
    vuvad::registered::vuvad_game_geo();
}

}  // namespace game::geo
