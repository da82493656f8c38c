/*
 * Works out the player's city by a weighted vote over several lookup services and turns it into an
 * allowed or blocked verdict. StartVerification launches the Verification routine, which answers
 * from a fresh cache or runs one ServiceRequest per active service. Readings pass through Deliver
 * into currentResults_, and Vote builds the result, has ApplyBlocking judge it and publishes it.
 * Fail is the way out when there is nothing to vote on, and it prefers a stored result to an
 * error. isVerifying_ admits one run at a time, and the run number keeps readings of an older run
 * out of the vote.
 */
#include "game/geo/IPConsensusValidator.h"
#include "registered/vuvad_game_geo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/NumberFormat.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "engine/serial/JsonRecord.h"
#include "game/geo/ConsensusAnswers.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/GeoText.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/ValidatorCommon.h"

namespace game::geo {
namespace {

using vuvad::Log;
using vuvad::Preferences;

constexpr std::size_t kRawDataChars = 200;

// Length is counted in UTF-16 units, not bytes. A body of 200 units is kept whole, while one of
// 201 becomes its first 200 plus the three dots.
std::string CutRawData(std::string_view body) {
    if (Utf16Length(body) <= kRawDataChars) return std::string(body);
    return Utf16Prefix(body, kRawDataChars) + "...";
}

std::string Flag(bool value) { return vuvad::FormatBool(value); }

}  // namespace

// Names must stay distinct, because Vote finds a reading's weight by service name and takes the
// first match.
std::vector<APIConfig> IPConsensusValidator::BuiltInServices() {
    return {
        {"IP-API", "http://ip-api.com/json/?lang=zh-CN&fields=status,country,regionName,city,query", false, "", true, 3, 5,
         "IPAPI"},
        {"IPAPICo", "https://ipapi.co/json/", false, "", true, 2, 5, "IPAPICo"},
        {"MyIP", "https://api.myip.com/", false, "", true, 1, 5, "MyIP"},
        {"IPInfo", "https://ipinfo.io/json", false, "", true, 2, 5, "IPInfo"},
    };
}

IPConsensusValidator::IPConsensusValidator() : blockedCities(StandardBlockedCities()) {}

// ---- block list ----

bool IPConsensusValidator::IsCityBlocked(const std::string& city) const {
    // An unknown city counts as not blocked, so a result without a city name still gets access.
    if (city.empty()) return false;
    const std::string name = ConsensusAnswers::NormalizeCity(city);
    return std::find(blockedCities.begin(), blockedCities.end(), name) != blockedCities.end();
}

// The name is stored exactly as given, so it must already have the form NormalizeCity returns, or
// IsCityBlocked will not match it. A duplicate is ignored without a log line.
void IPConsensusValidator::AddBlockedCity(const std::string& city) {
    if (std::find(blockedCities.begin(), blockedCities.end(), city) == blockedCities.end()) {
        blockedCities.push_back(city);
        Log::Info("已添加屏蔽城市: " + city);
    }
}

void IPConsensusValidator::RemoveBlockedCity(const std::string& city) {
    if (auto it = std::find(blockedCities.begin(), blockedCities.end(), city); it != blockedCities.end())
        blockedCities.erase(it);
    Log::Info("已移除屏蔽城市: " + city);
}

// ---- lifecycle and storage ----

void IPConsensusValidator::Awake() {
    // The restored result only feeds GetLastResult. It does not spare a new run its requests,
    // since that depends on the separate cache keys. Text that cannot be read leaves lastResult_
    // empty.
    if (Preferences::HasKey(kLastResultKey)) {
        MultiAPIVerification stored;
        if (vuvad::ReadJsonText(Preferences::GetString(kLastResultKey), stored)) lastResult_ = std::move(stored);
    }
    if (!Preferences::HasKey(kMarkerKey)) {
        Preferences::SetString(kMarkerKey, "{}");
        Preferences::Save();
    }
}

// Hiding the object ends its routines for good; without this the flag would refuse every later start.
void IPConsensusValidator::OnDisable() {
    isVerifying_ = false;
    verificationRoutine_ = {};
}

void IPConsensusValidator::OnDestroy() {
    // With no result in memory the saved one stays as it is.
    if (!lastResult_) return;
    Preferences::SetString(kLastResultKey, vuvad::WriteJson(*lastResult_));
    Preferences::Save();
}

// This also removes the result Fail would fall back on, so a forced run in which every service
// fails ends in OnVerificationFailed. The copy under kLastResultKey is kept.
void IPConsensusValidator::ClearCache() {
    Preferences::DeleteKey(kCacheDataKey);
    Preferences::DeleteKey(kCacheTimeKey);
    Preferences::Save();
    if (showDebugLogs) Log::Info("缓存已清除");
}

// Age is not checked here: StoredResultIsFresh adds that test for normal runs, while Fail accepts
// a result of any age. A missing, unreadable or unsuccessful entry gives nullopt.
std::optional<MultiAPIVerification> IPConsensusValidator::StoredResult() const {
    if (!Preferences::HasKey(kCacheDataKey)) return std::nullopt;
    MultiAPIVerification stored;
    if (!vuvad::ReadJsonText(Preferences::GetString(kCacheDataKey), stored) || !stored.success) return std::nullopt;
    return stored;
}

bool IPConsensusValidator::StoredResultIsFresh() const {
    if (!Preferences::HasKey(kCacheTimeKey)) return false;
    auto cachedAt = ParseStoredTime(Preferences::GetString(kCacheTimeKey));
    if (!cachedAt) return false;
    // The limit itself is already too old: with 6 hours, an entry of 5.9 hours is fresh and one of
    // exactly 6 is not. The stored result is parsed as well, so callers may dereference
    // StoredResult() right after a true answer.
    return HoursBetween(DateTime{*cachedAt}, GeoClock::Now()) < cacheDurationHours && StoredResult().has_value();
}

// ---- entry points ----

void IPConsensusValidator::StartVerification() {
    if (isVerifying_) {
        Log::Warning("验证正在进行中...");
        return;
    }
    if (verificationRoutine_) StopRoutine(verificationRoutine_);
    // Each start takes a new number, and Deliver compares it with run_ to recognise readings that
    // belong to an earlier run.
    verificationRoutine_ = StartRoutine(Verification(++run_));
}

void IPConsensusValidator::ForceRevalidation() {
    ClearCache();
    StartVerification();
}

void IPConsensusValidator::TestForceValidation() {
    ClearCache();
    StartVerification();
}

void IPConsensusValidator::ShowCacheStatus() {
    if (StoredResultIsFresh()) {
        // The dereference below relies on the freshness test, which has just parsed the same key.
        auto cachedAt = ParseStoredTime(Preferences::GetString(kCacheTimeKey));
        // Rounded down to whole hours before formatting, so 2.7 hours is shown as 2.0.
        const double hours = std::floor(HoursBetween(DateTime{*cachedAt}, GeoClock::Now()));
        Log::Info(fmt::format("缓存有效: {} ({}小时前)", StoredResult()->city, vuvad::FormatFixed(hours, 1)));
    } else {
        Log::Info("缓存无效或已过期");
    }
}

void IPConsensusValidator::TestCityBlocking() {
    for (const char* city : {"北京", "上海", "广州", "深圳", "杭州", "成都", "重庆", "武汉"})
        Log::Info(std::string(city) + ": " + (IsCityBlocked(city) ? "已屏蔽" : "未屏蔽"));
}

// ---- the run ----

vuvad::Routine IPConsensusValidator::Verification(std::uint64_t run) {
    isVerifying_ = true;
    currentResults_.clear();
    OnProgressUpdate.Raise(0.1f);

    // The saved verdict is raised as it was stored, blocked flag included, and no service is
    // asked.
    if (enableCache && StoredResultIsFresh()) {
        Log::Info("使用缓存验证结果");
        MultiAPIVerification stored = *StoredResult();
        lastResult_ = stored;
        OnConsensusReached.Raise(stored);
        OnProgressUpdate.Raise(1.0f);
        // Cleared after the events, so a listener that calls StartVerification from its handler is
        // still refused. The voting path below keeps the same order.
        isVerifying_ = false;
        co_return;
    }

    startTime_ = vuvad::Time::timeAsDouble();
    completed_ = 0;
    std::vector<APIConfig> active;
    for (const auto& api : freeAPIs)
        if (api.isActive) active.push_back(api);
    total_ = static_cast<int>(active.size());
    // Leaving here also keeps total_ above zero for the division in CompletionStep.
    if (active.empty()) {
        Fail("没有可用的API");
        isVerifying_ = false;
        co_return;
    }

    auto timedOut = [this] { return vuvad::Time::timeAsDouble() - startTime_ > verificationTimeout; };
    if (enableParallelRequests) {
        std::vector<vuvad::RoutineHandle> requests;
        for (const auto& api : active) requests.push_back(StartRoutine(ServiceRequest(api, run)));
        // Polled once per frame instead of awaiting the handles, because an await could not be cut
        // short when the time limit passes.
        auto anyRunning = [&requests] {
            return std::any_of(requests.begin(), requests.end(),
                               [](vuvad::RoutineHandle h) { return vuvad::Engine::Instance().IsRoutineRunning(h); });
        };
        while (anyRunning() && !timedOut()) co_await vuvad::NextFrame{};
        // Late answers are dropped with their routines.
        for (auto h : requests) StopRoutine(h);
    } else {
        for (const auto& api : active) {
            // The limit is tested only between services, so a service already being asked may
            // finish its retries beyond it. Readings gathered so far still go to the vote.
            if (timedOut()) {
                Log::Warning("验证超时");
                break;
            }
            co_await StartRoutine(ServiceRequest(api, run));
        }
    }
    Vote();
    isVerifying_ = false;
}

// The config is taken by value so that the coroutine frame owns it across every suspension. The
// loop makes at most maxRetries + 1 requests and calls Deliver exactly once if it runs to its end,
// with a reading or with nullopt.
vuvad::Routine IPConsensusValidator::ServiceRequest(APIConfig api, std::uint64_t run) {
    for (int attempt = 0;; ++attempt) {
        // Built anew for each attempt because the vector is moved into the request options.
        std::vector<std::pair<std::string, std::string>> headers = {
            {"User-Agent", api.name == "IPAPICo" ? "Mozilla/5.0" : "ConsensusValidator/1.0"},
            {"Accept", "application/json"},
        };
        vuvad::HttpRequest request =
            GeoHttp::Get(GeoHttp::Options(WithCacheBuster(api.url), api.timeout, std::move(headers)));
        co_await vuvad::Await(request);

        VerificationDetail detail;
        detail.source = api.name;
        if (request.IsNetworkError() || request.IsHttpError()) {
            detail.error = request.Error();
            if (showDebugLogs) Log::Warning(api.name + " 请求失败: " + detail.error);
        } else {
            // Stored before parsing, so the text is present even when the parser throws.
            detail.rawData = CutRawData(request.Body());
            try {
                ConsensusAnswers::ReadAnswer(api.parserType, request.Body(), detail);
                if (!detail.isValid) {
                    detail.error = "解析响应失败";
                    if (showDebugLogs) Log::Warning(api.name + " 验证失败: 无效响应");
                } else if (showDebugLogs) {
                    Log::Info(api.name + " 验证成功: " + detail.city);
                }
            } catch (const std::exception& e) {
                // The parser may have set the flag before it threw, and a half-filled reading must
                // not reach the vote.
                detail.isValid = false;
                detail.error = std::string("解析异常: ") + e.what();
                if (showDebugLogs) Log::Error(api.name + " 解析异常: " + e.what());
            }
        }
        // The body has been read by now, so the finished request is let go before any retry wait.
        request = {};

        if (detail.isValid) {
            Deliver(run, detail);
            co_return;
        }
        if (attempt >= maxRetries) {
            Deliver(run, std::nullopt);
            co_return;
        }
        // The wait doubles with each failure: with maxRetries at 2 it is 0.5 s, then 1 s, and the
        // third failure ends the loop above.
        co_await vuvad::WaitForSeconds(0.5f * std::pow(2.0f, static_cast<float>(attempt)));
    }
}

// A failed service arrives as nullopt and still counts as completed, so progress moves on without
// adding a vote.
void IPConsensusValidator::Deliver(std::uint64_t run, const std::optional<VerificationDetail>& reading) {
    if (run != run_) return;
    if (reading && reading->isValid) currentResults_.push_back(*reading);
    CompletionStep();
}

void IPConsensusValidator::CompletionStep() {
    ++completed_;
    // Answers move progress from 0.1 to 0.8; with four services the steps are 0.275, 0.45, 0.625
    // and 0.8. Publish raises the final 1.0.
    OnProgressUpdate.Raise(0.1f + 0.7f * static_cast<float>(completed_) / static_cast<float>(total_));
    // Only a log line: the run itself is ended by the timedOut checks in Verification.
    if (vuvad::Time::timeAsDouble() - startTime_ > verificationTimeout) Log::Warning("验证超时");
}

// Groups the readings by normalised city, picks the heaviest group, and falls back to the single
// most confident reading when that group stays below requiredConsensus.
void IPConsensusValidator::Vote() {
    if (currentResults_.empty()) {
        Fail("所有API验证都失败了");
        return;
    }
    std::vector<CityVote> votes;  // in first-seen order
    for (const auto& reading : currentResults_) {
        const std::string key = ConsensusAnswers::NormalizeCity(reading.city);
        // Stays 1 when the service is no longer listed in freeAPIs by the time of the vote.
        int weight = 1;
        for (const auto& api : freeAPIs)
            if (api.name == reading.source) {
                weight = api.weight;
                break;
            }
        auto it = std::find_if(votes.begin(), votes.end(), [&](const CityVote& v) { return v.city == key; });
        if (it == votes.end()) {
            votes.emplace_back().city = key;
            // Adding an element may move the vector's storage, so the iterator is taken again.
            it = votes.end() - 1;
        }
        // The count is a sum of weights, not of readings. Confidences 0.9 at weight 3 and 0.6 at
        // weight 2 give a count of 5 and a total of 3.9, an average of 0.78.
        it->count += weight;
        it->totalConfidence += reading.confidence * static_cast<float>(weight);
        it->sources.push_back(reading.source);
        it->details.push_back(reading);
    }
    // A vote worth nothing (weights of 0) has no average rather than a division by zero.
    auto average = [](const CityVote& v) { return v.count != 0 ? v.totalConfidence / static_cast<float>(v.count) : 0.0f; };
    const CityVote* best = nullptr;
    // Both comparisons are strict, so on a full tie the city seen first stays. There is at least
    // one vote here, so best is never null afterwards.
    for (const auto& v : votes)
        if (!best || v.count > best->count || (v.count == best->count && average(v) > average(*best))) best = &v;

    MultiAPIVerification result;
    result.success = true;
    result.timestamp = LocalTimeText(GeoClock::Now());
    if (best->count >= requiredConsensus) {
        // IP, province and country come from the first reading that arrived for this city, not
        // from the heaviest or most confident one.
        const VerificationDetail& first = best->details.front();
        result.city = best->city;
        // Agreement raises the average by a tenth, capped at 1: 0.78 becomes 0.858, and 0.95
        // becomes 1.
        result.confidence = std::min(1.0f, average(*best) * 1.1f);
        result.consensusReached = true;
        result.voteCount = best->count;
        result.ip = first.ip;
        result.province = first.province;
        result.country = first.country;
        result.sources = best->sources;
        // Must come before the save and the event, since both carry the verdict.
        ApplyBlocking(result);
        lastResult_ = result;
        if (enableCache) {
            // Only a consensus is cached. After the single-reading fallback below, the next start
            // asks the services again unless an older entry is still fresh.
            Preferences::SetString(kCacheDataKey, vuvad::WriteJson(result));
            Preferences::SetString(kCacheTimeKey, vuvad::FormatRoundTripLocalTime(GeoClock::Now().value));
            Preferences::Save();
        }
        if (showDebugLogs) LogResult(result);
        Publish(result);
        return;
    }

    const VerificationDetail* single = nullptr;
    // Weights play no part here, and the earliest reading wins among equals.
    for (const auto& reading : currentResults_)
        if (!single || reading.confidence > single->confidence) single = &reading;
    if (!single) {
        Fail("没有有效的验证结果");
        return;
    }
    result.city = single->city;
    result.province = single->province;
    result.country = single->country;
    result.ip = single->ip;
    result.voteCount = 1;
    result.consensusReached = false;
    // Lowered for lack of agreement: 0.9 becomes 0.72, and 0.36 if ApplyBlocking then finds the
    // city blocked.
    result.confidence = single->confidence * 0.8f;
    result.sources = {single->source};
    ApplyBlocking(result);
    lastResult_ = result;
    if (showDebugLogs) Log::Info("使用单个最佳结果: " + single->source + " - " + single->city);
    Publish(result);
}

// Call it once per result, because each call on a blocked city halves the confidence again.
void IPConsensusValidator::ApplyBlocking(MultiAPIVerification& result) const {
    if (!result.success) return;
    result.isBlocked = IsCityBlocked(result.city);
    result.accessAllowed = !result.isBlocked;
    if (result.isBlocked) {
        result.blockedReason = "城市 " + result.city + " 在屏蔽列表中";
        result.confidence *= 0.5f;
    }
}

void IPConsensusValidator::Publish(const MultiAPIVerification& result) {
    // Progress reaches 1.0 before the result is raised, so a progress listener sees the end first.
    OnProgressUpdate.Raise(1.0f);
    OnConsensusReached.Raise(result);
}

void IPConsensusValidator::Fail(const std::string& error) {
    Log::Error("验证失败: " + error);
    if (enableCache) {
        // A stored result of any age turns the failure into a normal OnConsensusReached, and
        // OnVerificationFailed is not raised.
        if (auto stored = StoredResult()) {
            Log::Info("使用上次缓存的结果");
            lastResult_ = *stored;
            OnConsensusReached.Raise(*stored);
            return;
        }
    }
    OnVerificationFailed.Raise(error);
}

void IPConsensusValidator::LogResult(const MultiAPIVerification& r) const {
    // Collected into one string so that the report stays a single log entry.
    std::string text = "=== 验证结果 ===\n";
    text += "城市: " + r.city + "\n";
    text += "省份: " + r.province + "\n";
    text += "国家: " + r.country + "\n";
    text += "IP: " + r.ip + "\n";
    text += "置信度: " + vuvad::FormatPercent(r.confidence, 0) + "\n";
    text += "投票数: " + std::to_string(r.voteCount) + "\n";
    text += "达成共识: " + Flag(r.consensusReached) + "\n";
    text += "数据源: " + Join(r.sources, ", ") + "\n";
    text += "是否屏蔽: " + Flag(r.isBlocked) + "\n";
    text += "允许访问: " + Flag(r.accessAllowed);
    if (r.isBlocked) text += "\n屏蔽原因: " + r.blockedReason;
    Log::Info(text);
}

void RegisterConsensusTypes() {
    // RegisterVotingTypes calls this same function, so repeated calls are part of a normal
    // RegisterGeoTypes.
    vuvad::registered::vuvad_game_geo();
}

}  // namespace game::geo
