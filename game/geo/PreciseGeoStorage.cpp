// The precise validator's storage: its result cache, statistics, block list and city mappings in
// the preferences, and its in-memory log with the optional log file.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/serial/JsonRecord.h"
#include "game/geo/PreciseGeoValidator.h"

namespace game::geo {
namespace {

using vuvad::Preferences;

// The stored value of `key` when its list field is present and not null; nothing otherwise.
// A value that is not JSON, or whose list does not read, is a failure with its reason.
template <class Wrapper>
std::optional<Wrapper> ReadStored(const char* key, const char* listField, std::string& error) {
    // The error text and the empty result together tell three cases apart: text means the stored
    // value is broken, no text and no value means there is nothing to load, and a value means
    // success. Callers therefore test the error before the optional.
    vuvad::ReadJson json;
    if (!vuvad::ParseJsonText(Preferences::GetString(key), json, &error)) return std::nullopt;
    // The object test has to come before the field lookup, because text such as "[]" or "5" is
    // also valid JSON. Leaving here keeps the error empty, so the caller silently retains the
    // value it already has. The field name must match the one the wrapper type is written with.
    if (!json.is_object() || !json.contains(listField) || json[listField].is_null()) return std::nullopt;
    Wrapper value;
    if (!vuvad::FromJson(json, value, &error)) return std::nullopt;
    return value;
}

}  // namespace

// Sets the value and writes the preferences out at once, so a stored value does not wait for a
// later save. A failed write is logged under the caller's prefix and reported as false rather than
// thrown.
bool PreciseGeoValidator::StoreValue(const char* key, const std::string& json, const char* failurePrefix) {
    Preferences::SetString(key, json);
    if (Preferences::Save()) return true;
    LogMessage(std::string(failurePrefix) + "the preferences file could not be written", LogType::Error);
    return false;
}

void PreciseGeoValidator::LoadCache() {
    if (!Preferences::HasKey(kCacheKey)) return;
    std::string error;
    auto stored = ReadStored<StoredValidationCache>(kCacheKey, "cache", error);
    if (!error.empty()) {
        LogMessage("加载缓存失败: " + error, LogType::Error);
        return;
    }
    if (!stored) return;
    // The old entries go only after the stored ones have been read, so a broken store leaves the
    // cache as it was.
    validationCache_.clear();
    for (auto& entry : stored->cache) {
        // Keeps one entry per IP even if the store holds duplicates: the later entry overwrites
        // the earlier one in its place.
        if (ValidationCache* existing = FindCacheEntry(entry.ip)) *existing = std::move(entry);
        else validationCache_.push_back(std::move(entry));
    }
}

void PreciseGeoValidator::LoadStatistics() {
    if (!Preferences::HasKey(kStatisticsKey)) return;
    std::string error;
    // Reads into a local first, so text that fails halfway cannot leave the live statistics half
    // overwritten.
    VerificationStatistics stored;
    if (!vuvad::ReadJsonText(Preferences::GetString(kStatisticsKey), stored, &error)) {
        LogMessage("加载统计失败: " + error, LogType::Error);
        return;
    }
    statistics_ = std::move(stored);
}

void PreciseGeoValidator::LoadCityMappings() {
    if (!Preferences::HasKey(kCityMappingsKey)) return;
    std::string error;
    auto stored = ReadStored<StoredCityMappings>(kCityMappingsKey, "mappings", error);
    if (!error.empty()) {
        LogMessage("加载城市映射失败: " + error, LogType::Error);
        return;
    }
    // The stored table replaces the present one as a whole; nothing is merged. An empty stored
    // table is taken too, and Awake then fills in the defaults.
    if (stored) cityMappings = std::move(stored->mappings);
}

void PreciseGeoValidator::LoadBlockedCities() {
    if (!Preferences::HasKey(kBlockedCitiesKey)) return;
    std::string error;
    auto stored = ReadStored<StoredBlockedCities>(kBlockedCitiesKey, "list", error);
    if (!error.empty()) {
        LogMessage("加载屏蔽城市失败: " + error, LogType::Error);
        return;
    }
    // Replaces the standard list given by the constructor. A stored empty list counts as a choice
    // and leaves nothing blocked, since no default is put back afterwards.
    if (stored) blockedCities = std::move(stored->list);
}

void PreciseGeoValidator::SaveCache() {
    // The exception is caught here, as in the other Save methods, because OnDestroy calls them in
    // a row: a throw from one would skip the saves after it.
    try {
        StoreValue(kCacheKey, vuvad::WriteJson(StoredValidationCache{validationCache_}), "保存缓存失败: ");
    } catch (const std::exception& e) {
        LogMessage(std::string("保存缓存失败: ") + e.what(), LogType::Error);
    }
}

void PreciseGeoValidator::SaveStatistics() {
    try {
        StoreValue(kStatisticsKey, vuvad::WriteJson(statistics_), "保存统计失败: ");
    } catch (const std::exception& e) {
        LogMessage(std::string("保存统计失败: ") + e.what(), LogType::Error);
    }
}

void PreciseGeoValidator::SaveBlockedCities() {
    try {
        StoreValue(kBlockedCitiesKey, vuvad::WriteJson(StoredBlockedCities{blockedCities}), "保存屏蔽城市失败: ");
    } catch (const std::exception& e) {
        LogMessage(std::string("保存屏蔽城市失败: ") + e.what(), LogType::Error);
    }
}

void PreciseGeoValidator::SaveCityMappings() {
    try {
        StoreValue(kCityMappingsKey, vuvad::WriteJson(StoredCityMappings{cityMappings}), "保存城市映射失败: ");
    } catch (const std::exception& e) {
        LogMessage(std::string("保存城市映射失败: ") + e.what(), LogType::Error);
    }
}

void PreciseGeoValidator::SaveLogFile() {
    // The setting comes from scene or settings data: it names a file inside the data folder, never
    // one elsewhere.
    const std::filesystem::path relative(logFilePath);
    // On Windows a path like "C:x" has a root name without being absolute, hence the separate
    // test. ".." is compared with whole path components, so "logs/../x" is refused while
    // "a..b.txt" passes.
    const bool leaves = relative.empty() || relative.is_absolute() || relative.has_root_name() ||
                        std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
    if (leaves) {
        // Goes straight to the engine log. LogMessage would append the failure to the very buffer
        // that is waiting to be written.
        vuvad::Log::Error("保存日志失败: logFilePath '" + logFilePath + "' must name a file inside the data folder");
        return;
    }
    const std::filesystem::path file = persistentDataPath_ / relative;
    // Append mode keeps the text of earlier sessions, and binary mode writes the line ends as they
    // stand in the buffer.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) out << logBuilder_;
    // Flushing brings a delayed write error, such as a full disk, to light before the buffer is
    // cleared below.
    if (out) out.flush();
    if (!out) {
        vuvad::Log::Error("保存日志失败: cannot write " + file.string() + ": " + std::strerror(errno));
        return;
    }
    // Reached only after a successful flush, so a failed write loses no log text and a written
    // text is not appended twice.
    logBuilder_.clear();
}

// Searches by exact text, so two spellings of one address are two entries. The pointer leads into
// the vector: adding or erasing entries invalidates it, and it must not be kept across a co_await.
ValidationCache* PreciseGeoValidator::FindCacheEntry(const std::string& ip) {
    auto it = std::find_if(validationCache_.begin(), validationCache_.end(),
                           [&](const ValidationCache& c) { return c.ip == ip; });
    return it == validationCache_.end() ? nullptr : &*it;
}

void PreciseGeoValidator::CacheValidationResult(const std::string& ip, const GeoLocationResult& result) {
    // When the cache is full, the entry with the earliest cachedTime makes room; hits do not
    // protect an entry. The empty test keeps erase from being called on end() when maxCacheEntries
    // is zero or negative, in which case the cache still holds the one newest entry.
    if (!validationCache_.empty() && static_cast<int>(validationCache_.size()) >= maxCacheEntries) {
        auto oldest = std::min_element(validationCache_.begin(), validationCache_.end(),
                                       [](const ValidationCache& a, const ValidationCache& b) {
                                           return a.cachedTime < b.cachedTime;
                                       });
        validationCache_.erase(oldest);
    }
    // The entry keeps the duration that applies now, so changing cacheDurationHours later affects
    // new entries only.
    ValidationCache entry{ip, result, GeoClock::Now(), cacheDurationHours, 1};
    // Shortens the entry's own copy; the caller's result keeps the full answers. The limit counts
    // UTF-16 units, not bytes.
    for (auto& d : entry.result.apiDetails)
        if (Utf16Length(d.rawData) > kCachedRawDataChars) d.rawData = Utf16Prefix(d.rawData, kCachedRawDataChars);
    if (ValidationCache* existing = FindCacheEntry(ip)) *existing = std::move(entry);
    else validationCache_.push_back(std::move(entry));
    SaveCache();
}

void PreciseGeoValidator::ClearValidationCache() {
    validationCache_.clear();
    // Saving the empty cache keeps the next Awake from bringing the old entries back. The last
    // successful result is not touched and can still serve as a fallback.
    SaveCache();
    LogMessage("验证缓存已清除", LogType::Info);
}

// Gives each configured provider an entry even before its first request. Needs the statistics and
// the providers to be loaded first; the contains test preserves counters that came from the store.
void PreciseGeoValidator::PrepareProviderStatistics() {
    for (const auto& p : apiProviders)
        if (!statistics_.apiStats.contains(p.name)) statistics_.apiStats[p.name].apiName = p.name;
}

// Runs once per finished provider request, however many retries it took, so totalRequests counts
// requests and not attempts.
void PreciseGeoValidator::UpdateAPIStatistics(const std::string& apiName, bool success, float responseTime) {
    APIStats& s = statistics_.apiStats[apiName];
    s.apiName = apiName;
    s.totalRequests++;
    if (success) {
        s.successfulRequests++;
        s.lastSuccessfulRequest = GeoClock::Now();
        // Running mean over the successes only, which is why the counter is raised first. With an
        // average of 2 s after one success, a second one of 4 s gives (2 * 1 + 4) / 2 = 3 s.
        s.averageResponseTime = (s.averageResponseTime * static_cast<float>(s.successfulRequests - 1) + responseTime) /
                                static_cast<float>(s.successfulRequests);
    } else {
        s.failedRequests++;
    }
    // A fraction from 0 to 1: three successes in four requests give 0.75.
    s.successRate = s.totalRequests > 0 ? static_cast<float>(s.successfulRequests) / static_cast<float>(s.totalRequests) : 0;
}

VerificationStatistics PreciseGeoValidator::GetStatistics() {
    if (statistics_.successfulVerifications > 0) statistics_.lastVerification = GeoClock::Now();
    return statistics_;
}

}  // namespace game::geo
