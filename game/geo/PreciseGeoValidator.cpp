/*
 * Asks several web services for a city and settles on one answer. StartGeoValidation starts the
 * Validation routine, which answers from the cache when it can and otherwise runs one
 * ProviderRequest routine per selected provider. Those routines gather valid readings in a shared
 * Run through CompletionStep; AnalyzeAndReachConsensus scores them, or FallbackResult stands in
 * when there are none. ApplyBlocking judges the city before the result is counted, cached and
 * raised through the events. Awake has to fill the providers and mappings that a run reads, and
 * isVerificationInProgress_ turns away a second start.
 */
#include "game/geo/PreciseGeoValidator.h"
#include "registered/vuvad_game_geo.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/NumberFormat.h"
#include "engine/math/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "engine/platform/DataFolder.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/PreciseAnswers.h"
#include "game/geo/GeoText.h"
#include "game/geo/GeoTypes.h"

namespace game::geo {

// What one run shares with its request routines; they may outlive the run's own frame.
struct PreciseGeoValidator::Run {
    std::string ip;
    // Counts finished requests, failed ones included. The sequential branch of Validation compares
    // it to see whether a request has reported.
    int completed = 0;
    // At least 1, since Validation gives up before creating a Run when no provider is usable;
    // CompletionStep divides by it.
    int total = 0;
    // Valid readings only, in order of arrival. That order decides which reading supplies the
    // details of the winning city, and it enters the hash.
    std::vector<APIDetail> readings;
};

namespace {

using vuvad::Log;

// ApplyBlocking picks one of these by a random index; its range has to change along with the
// number of entries.
const char* const kAlternativeCities[] = {"其他地区", "未指定", "保密地区"};

// The multiplication is meant to wrap at 32 bits, hence the unsigned type. Bytes are read as
// unsigned char because the city names hold non-ASCII text, and sign extension of such bytes would
// change the hash.
std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Replaces the value of a header whose name matches in any letter case, else appends it, so the
// call itself never adds a second header of the same name.
void SetHeader(std::vector<std::pair<std::string, std::string>>& headers, const std::string& name, std::string value) {
    for (auto& [key, v] : headers)
        if (EqualsIgnoringAsciiCase(key, name)) {
            v = std::move(value);
            return;
        }
    headers.emplace_back(name, std::move(value));
}

}  // namespace

// The list Awake uses when the settings name no providers. The last string of each entry is the
// parser name that ParseAPIResponse passes on to PreciseAnswers.
std::vector<APIProvider> PreciseGeoValidator::BuiltInProviders() {
    auto make = [](std::string name, std::string url, int priority, float weight, int timeout, int retries,
                   std::string parser) {
        APIProvider p;
        p.name = std::move(name);
        p.urlTemplate = std::move(url);
        p.priority = priority;
        p.weight = weight;
        p.timeoutSeconds = timeout;
        p.maxRetries = retries;
        p.retryDelay = 1.0f;
        p.responseParser = std::move(parser);
        return p;
    };
    std::vector<APIProvider> list = {
        make("IP-API",
             "http://ip-api.com/json/?fields=status,message,country,countryCode,region,regionName,city,district,zip,"
             "lat,lon,timezone,isp,org,as,query&lang=zh-CN",
             1, 0.9f, 8, 2, "IP_API"),
        make("IPAPICo", "https://ipapi.co/json/", 2, 0.8f, 10, 2, "IPAPI_CO"),
        make("IPInfo", "https://ipinfo.io/json", 3, 0.7f, 10, 2, "IPINFO"),
        make("FreeIPAPI", "https://freeipapi.com/api/json", 4, 0.6f, 8, 2, "FREE_IP_API"),
        make("IPGeolocation", "https://api.ipgeolocation.io/ipgeo?apiKey={API_KEY}", 5, 0.95f, 10, 3, "IPGEOLOCATION"),
    };
    // Both adjustments go by position, so reordering the list above means changing these indexes
    // too.
    list[1].customHeaders.push_back({"User-Agent", "GeoValidatorClient/1.0"});
    // With this flag set and no key given, SelectProviders passes the provider over and logs a
    // warning.
    list[4].requiresAPIKey = true;
    return list;
}

std::vector<CityMapping> PreciseGeoValidator::DefaultCityMappings() {
    return {
        {"北京市", "北京", "Beijing", {"Beijing", "Peking"}, true},
        {"上海市", "上海", "Shanghai", {"Shanghai"}, true},
        {"广州市", "广州", "Guangzhou", {"Guangzhou", "Canton"}, true},
        {"深圳市", "深圳", "Shenzhen", {"Shenzhen"}, true},
    };
}

PreciseGeoValidator::PreciseGeoValidator() : blockedCities(StandardBlockedCities()) {}

std::string PreciseGeoValidator::NormalizeCityName(std::string_view name) const {
    return PreciseAnswers::NormalizeCityName(name, cityMappings);
}

// Turns an exception from a reader into an ordinary failed answer, so that ProviderRequest can
// retry instead of being ended by it. The body may be a view of d.rawData, as it is in
// ProviderRequest, so that string must not be changed while the body is still being read.
bool PreciseGeoValidator::ParseAPIResponse(const APIProvider& provider, std::string_view body, APIDetail& d) {
    try {
        return PreciseAnswers::ReadAnswer(provider.responseParser, body, cityMappings, d);
    } catch (const std::exception& e) {
        d.isValid = false;
        d.error = std::string("解析异常: ") + e.what();
        // Only the first 200 UTF-16 units of the answer go into the log, which keeps a large body
        // out of it.
        LogMessage(provider.name + " 解析异常: " + e.what() + "\nJSON: " + Utf16Prefix(body, 200), LogType::Error);
        return false;
    }
}

GeoLocationResult PreciseGeoValidator::AnalyzeAndReachConsensus(const std::vector<APIDetail>& readings,
                                                                const std::string& ip) const {
    GeoLocationResult result;
    result.ip = ip;
    result.timestamp = GeoClock::Now();
    if (readings.empty()) {
        result.errorMessage = "没有有效的API结果";
        return result;
    }
    std::vector<CityConsensus> buckets;  // first-seen order
    for (const auto& r : readings) {
        const std::string city = NormalizeCityName(r.city);
        // Stays at 1 when no provider of that name is left in the list, which can happen if the
        // settings change during a run.
        float weight = 1.0f;
        for (const auto& p : apiProviders)
            if (p.name == r.apiName) {
                weight = p.weight;
                break;
            }
        auto it = std::find_if(buckets.begin(), buckets.end(), [&](const CityConsensus& b) { return b.city == city; });
        if (it == buckets.end()) {
            buckets.emplace_back().city = city;
            // Adding a bucket can move the whole vector, so the iterator has to be taken anew.
            it = buckets.end() - 1;
        }
        it->apiDetails.push_back(r);
        it->totalWeight += weight;
        it->totalConfidence += r.confidence;
    }
    // Points into the buckets, which is fine because none is added from here on.
    const CityConsensus* best = nullptr;
    float bestScore = 0;
    float bestAverage = 0;
    for (const auto& b : buckets) {
        const float average = b.totalConfidence / static_cast<float>(b.apiDetails.size());
        const float score = b.totalWeight * average;
        // A higher score wins. If the scores are nearly equal, the higher average confidence wins;
        // if that does not decide either, the city seen first stays.
        if (!best || score > bestScore || (average > bestAverage && vuvad::Mathf::Approximately(score, bestScore))) {
            best = &b;
            bestScore = score;
            bestAverage = average;
        }
    }
    if (!best) {
        result.errorMessage = "无法确定城市";
        return result;
    }
    // Agreement affects the confidence and the flag, not success: even a single reading yields a
    // successful result.
    const bool reached = static_cast<int>(best->apiDetails.size()) >= requiredConsensus;
    const APIDetail& first = best->apiDetails.front();
    result.success = true;
    result.originalCity = first.city;
    result.province = first.province;
    result.country = first.country;
    result.normalizedCity = best->city;
    // With the default boost of 0.15, an average of 0.8 becomes 0.92 once consensus is reached,
    // and 0.9 would become 1.035 and is held at 1. Without consensus the average stands as it is.
    result.confidence = std::clamp(bestAverage * (reached ? 1.0f + consensusConfidenceBoost : 1.0f), 0.0f, 1.0f);
    result.dataSource = "MultiAPI";
    result.isConsensusReached = reached;
    result.apiDetails = best->apiDetails;
    result.consensusCount = static_cast<int>(best->apiDetails.size());
    std::string hashed;
    // Timestamps and arrival order go into the hash, so it marks this particular set of readings:
    // the same cities read again later give another value.
    for (const auto& r : readings) hashed += r.apiName + r.city + std::to_string(LocalTicks(r.timestamp));
    result.rawDataHash = fmt::format("{:08X}", Fnv1a(hashed));
    return result;
}

// ---- block list ----

bool PreciseGeoValidator::IsCityBlocked(const std::string& cityName) const {
    return PreciseAnswers::IsCityBlocked(cityName, blockedCities, cityMappings);
}

// Stores the normalised name, so that variants with the same normal form make one entry and
// RemoveBlockedCity can find it by any of them. Names that normalise to nothing are ignored.
void PreciseGeoValidator::AddBlockedCity(const std::string& cityName) {
    const std::string name = NormalizeCityName(cityName);
    if (name.empty() || std::find(blockedCities.begin(), blockedCities.end(), name) != blockedCities.end()) return;
    blockedCities.push_back(name);
    SaveBlockedCities();
    LogMessage("已添加屏蔽城市: " + cityName + " -> " + name, LogType::Info);
}

void PreciseGeoValidator::RemoveBlockedCity(const std::string& cityName) {
    const std::string name = NormalizeCityName(cityName);
    // Looks for the exact normalised name, unlike IsCityBlocked, which also matches parts of
    // names. An entry that was put into the list in another form is not found.
    auto it = std::find(blockedCities.begin(), blockedCities.end(), name);
    if (it == blockedCities.end()) return;
    blockedCities.erase(it);
    SaveBlockedCities();
    LogMessage("已移除屏蔽城市: " + cityName, LogType::Info);
}

// Works on the normalised city, so it has to follow the analysis or the fallback. A blocked result
// remains a success: it is still cached, counted and raised, only with accessAllowed false and
// half the confidence.
void PreciseGeoValidator::ApplyBlocking(GeoLocationResult& result) const {
    if (!result.success) return;
    result.isBlocked = IsCityBlocked(result.normalizedCity);
    result.accessAllowed = !result.isBlocked;
    if (result.isBlocked) {
        result.blockedReason = "城市 " + result.normalizedCity + " 在屏蔽列表中";
        result.alternativeCity = kAlternativeCities[vuvad::Random::Range(0, 3)];
        result.confidence *= 0.5f;
    }
}

// ---- lifecycle ----

void PreciseGeoValidator::Awake() {
    persistentDataPath_ = vuvad::DataFolder::Path();
    LoadCache();
    LoadStatistics();
    LoadCityMappings();
    LoadBlockedCities();
    if (apiProviders.empty()) apiProviders = BuiltInProviders();
    // Comes after LoadStatistics, which replaces the whole record, and after the built-in
    // providers are in place, since it walks that list.
    PrepareProviderStatistics();
    // Only after loading, so that a stored table takes precedence over the defaults.
    if (cityMappings.empty()) cityMappings = DefaultCityMappings();
    LogMessage("地理验证器初始化完成", LogType::Info);
}

// Hiding the object ends every routine for good; the flag and the list must not outlive them.
void PreciseGeoValidator::OnDisable() {
    isVerificationInProgress_ = false;
    runningRequests_.clear();
}

void PreciseGeoValidator::OnDestroy() {
    SaveCache();
    SaveStatistics();
    SaveBlockedCities();
    SaveCityMappings();
    // Follows the saves, so that their failure messages still get into the file.
    if (logToFile) SaveLogFile();
    for (auto h : runningRequests_) StopRoutine(h);
    runningRequests_.clear();
}

// ---- the run ----

void PreciseGeoValidator::StartGeoValidation(const std::string& customIP) {
    if (isVerificationInProgress_) {
        LogMessage("验证正在进行中，请等待完成", LogType::Warning);
        return;
    }
    // The routine takes its own copy of the IP; a reference could dangle once the routine is
    // suspended and this call has returned.
    StartRoutine(Validation(customIP));
}

void PreciseGeoValidator::StopAllVerifications() {
    for (auto h : runningRequests_) StopRoutine(h);
    runningRequests_.clear();
    isVerificationInProgress_ = false;
    LogMessage("所有验证已停止", LogType::Warning);
}

// Returns copies, so a run keeps its set of providers even if the settings change while it waits.
std::vector<APIProvider> PreciseGeoValidator::SelectProviders() {
    std::vector<APIProvider> chosen;
    for (const auto& p : apiProviders) {
        if (!p.isActive) continue;
        if (p.requiresAPIKey && p.apiKey.empty()) {
            LogMessage("API " + p.name + " 需要API密钥但未提供", LogType::Warning);
            continue;
        }
        chosen.push_back(p);
    }
    // Lower numbers come first. The stable sort keeps providers of equal priority in the order of
    // the settings.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const APIProvider& a, const APIProvider& b) { return a.priority < b.priority; });
    return chosen;
}

// The first provider of that name, or null. Routines look it up afresh after each wait because the
// list may have changed meanwhile, and the pointer does not survive such a change.
APIProvider* PreciseGeoValidator::FindProvider(const std::string& name) {
    for (auto& p : apiProviders)
        if (p.name == name) return &p;
    return nullptr;
}

vuvad::Routine PreciseGeoValidator::Validation(std::string customIP) {
    runTimer_ = std::chrono::steady_clock::now();
    isVerificationInProgress_ = true;
    // Counted at the start, so cache hits and failed runs are included as well.
    statistics_.totalVerifications++;
    Progress(0.05f, "初始化验证...");
    const std::string ip = customIP.empty() ? kDefaultTargetIP : customIP;

    if (enableCaching) {
        if (ValidationCache* entry = FindCacheEntry(ip)) {
            // The age must be strictly below the duration: at the default of 6 hours an entry
            // exactly 6 hours old has expired, and a duration of 0 never gives a hit.
            if (HoursBetween(entry->cachedTime, GeoClock::Now()) < entry->cacheDurationHours) {
                // Only the result's timestamp is renewed. cachedTime stays, so repeated hits do
                // not lengthen the life of the entry.
                entry->result.timestamp = GeoClock::Now();
                entry->hitCount++;
                Progress(1.0f, "使用缓存结果");
                // Handlers get a copy, because one of them may clear the cache and with it the
                // entry. The block verdict in it is the one made when it was cached; later changes
                // to the block list do not alter it.
                const GeoLocationResult cached = entry->result;
                OnVerificationComplete.Raise(cached);
                isVerificationInProgress_ = false;
                co_return;
            }
            // The expired entry goes before the requests start, so the cache fallback cannot pick
            // it up. The pointer above is dangling from here on.
            std::erase_if(validationCache_, [&](const ValidationCache& c) { return c.ip == ip; });
        }
    }

    const std::vector<APIProvider> providers = SelectProviders();
    if (providers.empty()) {
        Failure("没有可用的API提供商", ip);
        co_return;
    }
    Progress(0.1f, fmt::format("正在查询 {} 个API...", providers.size()));
    auto run = std::make_shared<Run>();
    run->ip = ip;
    run->total = static_cast<int>(providers.size());

    auto isRunning = [](vuvad::RoutineHandle h) { return vuvad::Engine::Instance().IsRoutineRunning(h); };
    if (enableParallelRequests) {
        std::vector<vuvad::RoutineHandle> started;
        // At least one request must be allowed, or the wait below would never end with a limit of
        // zero.
        const auto limit = static_cast<std::size_t>(std::max(1, maxParallelRequests));
        for (const auto& provider : providers) {
            // Waits for a free place. With a limit of 4 and five providers, the fifth starts only
            // when one of the first four has ended.
            while (static_cast<std::size_t>(std::count_if(started.begin(), started.end(), isRunning)) >= limit)
                co_await vuvad::NextFrame{};
            const auto h = StartRoutine(ProviderRequest(provider, run));
            started.push_back(h);
            runningRequests_.push_back(h);
            co_await vuvad::NextFrame{};
        }
        // The overall timeout runs from here, after the last request has started; waiting for free
        // places above is not part of it.
        const double waitStart = vuvad::Time::timeAsDouble();
        while (std::any_of(started.begin(), started.end(), isRunning) &&
               vuvad::Time::timeAsDouble() - waitStart < overallTimeout)
            co_await vuvad::NextFrame{};
        // Late requests are cut off and the run goes on with the readings it has. A request
        // stopped here never reaches CompletionStep, so it does not appear in the statistics.
        for (auto h : started)
            if (isRunning(h)) StopRoutine(h);
    } else {
        for (const auto& provider : providers) {
            const int before = run->completed;
            const auto h = StartRoutine(ProviderRequest(provider, run));
            runningRequests_.push_back(h);
            co_await h;
            // Each normal end of ProviderRequest has raised the count by now. The extra wait,
            // limited by the provider's timeout, covers only a routine that ended without
            // reporting.
            if (run->completed == before) {
                const double until = vuvad::Time::timeAsDouble() + provider.timeoutSeconds;
                while (run->completed == before && vuvad::Time::timeAsDouble() < until) co_await vuvad::NextFrame{};
            }
        }
    }
    std::erase_if(runningRequests_, [&](vuvad::RoutineHandle h) { return !isRunning(h); });

    std::optional<GeoLocationResult> result;
    // One valid reading is enough to go on; the fallbacks are for runs without any.
    if (!run->readings.empty()) {
        result = AnalyzeAndReachConsensus(run->readings, ip);
    } else {
        const std::string error = "所有API请求都失败了";
        if (enableFallbackStrategies) {
            Progress(0.8f, "尝试备用策略...");
            auto fallback = FallbackResult(ip);
            co_await vuvad::NextFrame{};
            if (fallback && fallback->success) result = std::move(fallback);
        }
        if (!result) {
            Failure(error, ip);
            co_return;
        }
    }

    if (result->success) {
        // Has to come first: the counters and the caching rule below depend on isBlocked, and the
        // cache should hold the verdict. Fallback results pass through the same steps as fresh
        // ones.
        ApplyBlocking(*result);
        statistics_.successfulVerifications++;
        if (result->isConsensusReached) statistics_.consensusReached++;
        if (result->isBlocked) statistics_.blockedVerifications++;
        if (enableCaching && (!result->isBlocked || cacheBlockedResults)) CacheValidationResult(ip, *result);
        // Set before the event, so a handler that asks for the last result gets this one.
        lastSuccessfulResult_ = *result;
        Progress(1.0f, "验证完成");
        OnVerificationComplete.Raise(*result);
        LogMessage(fmt::format("验证成功: {}, 置信度: {}, 共识: {}", result->normalizedCity,
                               vuvad::FormatPercent(result->confidence, 0), result->consensusCount),
                   LogType::Success);
    } else {
        Failure("无法确定地理位置", ip);
    }
    // Measured on the steady clock, hence in real time, while the waits above go by game time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runTimer_).count();
    LogMessage(fmt::format("验证耗时: {}秒", vuvad::FormatFixed(seconds, 2)), LogType::Info);
    isVerificationInProgress_ = false;
}

// Makes up to maxRetries + 1 attempts and reports once through CompletionStep, after the first
// success or the last failure. Provider and run are taken by value because the routine is
// suspended across frames and may outlive its caller.
vuvad::Routine PreciseGeoValidator::ProviderRequest(APIProvider provider, std::shared_ptr<Run> run) {
    APIDetail detail;
    detail.apiName = provider.name;
    detail.timestamp = GeoClock::Now();
    const auto timerStart = std::chrono::steady_clock::now();
    for (int attempt = 0;; ++attempt) {
        auto headers = std::vector<std::pair<std::string, std::string>>();
        for (const auto& h : provider.customHeaders) headers.emplace_back(h.key, h.value);
        // Set after the custom headers, so these two values replace a provider's own headers of
        // the same name.
        SetHeader(headers, "Accept", "application/json");
        SetHeader(headers, "User-Agent", "PreciseGeoValidator/1.0");
        vuvad::HttpRequest request = GeoHttp::Get(
            GeoHttp::Options(PreciseAnswers::BuildAPIURL(provider, run->ip), provider.timeoutSeconds, std::move(headers)));
        co_await vuvad::Await(request);

        // Measured from before the first attempt, so after retries it includes the earlier
        // attempts and the delays between them.
        detail.responseTime =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - timerStart).count();
        if (request.IsNetworkError() || request.IsHttpError() || request.Status() != 200) {
            detail.error = fmt::format("HTTP {}: {}", request.Status(), request.Error());
            detail.status = "RequestError";
        } else {
            detail.rawData = request.Body();
            if (ParseAPIResponse(provider, detail.rawData, detail)) {
                detail.isValid = true;
                detail.status = "Success";
                if (APIProvider* live = FindProvider(provider.name)) {
                    live->successCount++;
                    live->lastUsed = GeoClock::Now();
                    // Incremental mean over the successes, with the counter already raised: an
                    // average of 2 s and a second success of 4 s give 2 + (4 - 2) / 2 = 3 s.
                    live->averageResponseTime +=
                        (detail.responseTime - live->averageResponseTime) / static_cast<float>(live->successCount);
                }
                request = {};
                CompletionStep(*run, detail);
                co_return;
            }
            detail.error = "解析响应失败";
            detail.status = "ParseError";
        }

        // Counts each failed attempt, whereas the statistics count the request as a whole once.
        if (APIProvider* live = FindProvider(provider.name)) live->failureCount++;
        // Lets go of the finished request before the delay, so it is not held while the routine
        // waits.
        request = {};
        // With maxRetries at 2, attempts 0 and 1 may be followed by another and attempt 2 is the
        // last.
        if (attempt >= provider.maxRetries) {
            CompletionStep(*run, detail);
            co_return;
        }
        // The delay doubles with each attempt: a retryDelay of 1 s gives waits of 1, 2 and 4 s.
        const float delay = provider.retryDelay * std::pow(2.0f, static_cast<float>(attempt));
        LogMessage(fmt::format("{} 第{}次重试，等待{}秒", provider.name, attempt + 1, vuvad::FormatFixed(delay, 1)),
                   LogType::Warning);
        co_await vuvad::WaitForSeconds(delay);
    }
}

void PreciseGeoValidator::CompletionStep(Run& run, const std::optional<APIDetail>& detail) {
    run.completed++;
    if (detail && detail->isValid) {
        run.readings.push_back(*detail);
        UpdateAPIStatistics(detail->apiName, true, detail->responseTime);
    } else if (detail) {
        UpdateAPIStatistics(detail->apiName, false, detail->responseTime);
        LogMessage("API " + detail->apiName + " 请求失败: " + detail->error, LogType::Warning);
    }
    // Requests fill the span from 0.1 to 0.7: two of four finished give 0.1 + 0.6 * 2 / 4 = 0.4.
    // Failures move it forward as well.
    Progress(0.1f + 0.6f * static_cast<float>(run.completed) / static_cast<float>(run.total),
             fmt::format("已获取 {}/{} 个API结果", run.completed, run.total));
}

// ---- fallbacks ----

std::optional<GeoLocationResult> PreciseGeoValidator::FallbackResult(const std::string& ip) {
    // Each fallback works on a copy: the cache and the stored results keep what they were.
    if (useLastSuccessfulResultAsFallback && lastSuccessfulResult_) {
        LogMessage("使用上次成功的结果作为备用", LogType::Warning);
        GeoLocationResult copy = *lastSuccessfulResult_;
        copy.confidence *= 0.5f;
        copy.isConsensusReached = false;
        return copy;
    }
    if (enableCaching && !validationCache_.empty()) {
        const ValidationCache* newest = nullptr;
        // Looks for the newest successful entry that is not blocked, without regard to its expiry.
        for (const auto& entry : validationCache_)
            if (entry.result.success && !entry.result.isBlocked && (!newest || entry.cachedTime > newest->cachedTime))
                newest = &entry;
        if (newest) {
            GeoLocationResult copy = newest->result;
            copy.confidence *= 0.4f;
            copy.isConsensusReached = false;
            return copy;
        }
    }
    return InferFromIP(ip);
}

std::optional<GeoLocationResult> PreciseGeoValidator::InferFromIP(const std::string& ip) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = ip.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(ip.substr(start, dot - start));
    // Adds the text after the last dot. Without a dot this is the whole input, which then fails
    // the count below.
    parts.push_back(ip.substr(start));
    if (parts.size() != 4) return std::nullopt;
    const auto first = vuvad::ParseInt(parts[0]);
    if (!first) {
        LogMessage("IP推断失败: Input string was not in a correct format.", LogType::Error);
        return std::nullopt;
    }
    if (*first < 1 || *first > 126) return std::nullopt;
    GeoLocationResult r;
    r.success = true;
    r.ip = ip;
    r.normalizedCity = "北京";
    r.province = "北京";
    r.country = "中国";
    r.confidence = 0.1f;
    r.isConsensusReached = false;
    r.dataSource = "IPInference";
    r.timestamp = GeoClock::Now();
    return r;
}

// ---- reporting ----

void PreciseGeoValidator::Failure(const std::string& error, const std::string& ip) {
    // The run already counted itself when it began: a failed run is one verification, not two.
    Progress(1.0f, "验证失败");
    OnVerificationFailed.Raise(error);
    LogMessage("验证失败: " + error + " (IP: " + ip + ")", LogType::Error);
    // Cleared last, so a handler that runs inside Raise and asks for a new validation is turned
    // away.
    isVerificationInProgress_ = false;
}

void PreciseGeoValidator::Progress(float progress, const std::string& status) {
    OnVerificationProgress.Raise(progress, status);
}

void PreciseGeoValidator::LogMessage(const std::string& message, LogType type) {
    // Only Info messages depend on the setting; warnings, errors and successes are recorded in any
    // case.
    if (type == LogType::Info && !enableDetailedLogging) return;
    std::string text = message;
    // Messages can carry error texts and parts of answers, so each configured key is masked before
    // the text reaches the buffer or the engine log.
    for (const auto& p : apiProviders) text = MaskSecret(text, p.apiKey);
    // Indexed by the value of LogType, so the order must follow the enumerators.
    static constexpr const char* kNames[] = {"Info", "Warning", "Error", "Success"};
    logBuilder_ += fmt::format("[{}] [{}] {}\n", vuvad::FormatLocalTimeMilliseconds(GeoClock::Now().value),
                               kNames[static_cast<int>(type)], text);
    switch (type) {
        case LogType::Info: Log::Info("[GeoValidator] " + text); break;
        case LogType::Warning: Log::Warning("[GeoValidator] " + text); break;
        case LogType::Error: Log::Error("[GeoValidator] " + text); break;
        case LogType::Success: Log::Info("<color=green>[GeoValidator] " + text + "</color>"); break;
    }
}

void RegisterPreciseTypes() {
    vuvad::registered::vuvad_game_geo();
}

}  // namespace game::geo
