/*
 * Runs the location lookup as a routine and turns the answer into what may be shown. GetLocation
 * starts Lookup, which awaits Fetch for one provider after another until locationCache is filled;
 * an empty cache is the sign of a failed attempt. ProcessBlocking then adds its display entries to
 * that cache, CreateLocationData copies the cache into a LocationData, and the result is raised as
 * an event and saved in the preferences. ProcessBlocking has to run before CreateLocationData,
 * which reads both its entries and isBlockedCity.
 */
#include "game/geo/EnhancedIPService.h"
#include "registered/vuvad_game_geo.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/NumberFormat.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetSystem.h"
#include "game/geo/EnhancedAnswers.h"
#include "game/geo/GeoHttp.h"
#include "game/geo/GeoText.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/ValidatorCommon.h"

namespace game::geo {
namespace {

using vuvad::Log;
using vuvad::Preferences;

constexpr const char* kAllFailed = "所有IP查询服务都失败了";

}  // namespace

// Order is priority: Lookup stops at the first provider that answers. The names must match those
// tested in ReadAnswer and Fetch, or the generic reader is used. The fields parameter limits the
// answer, so a key ReadAnswer takes from IP-API has to be listed there.
std::vector<EnhancedIPService::APIProvider> EnhancedIPService::BuiltInProviders() {
    return {
        {"IP-API", "http://ip-api.com/json/?fields=country,countryCode,region,regionName,city,lat,lon,timezone,isp,query&lang=zh-CN",
         false, "", true},
        {"IPAPICo", "https://ipapi.co/json/", false, "", true},
    };
}

EnhancedIPService::EnhancedIPService() : blockedCities(StandardBlockedCities()) {}

// ---- block list ----

bool EnhancedIPService::IsCityBlocked(const std::string& cityName) {
    // An empty name would be found inside every entry by the reverse search below.
    if (cityName.empty()) return false;
    for (const auto& entry : blockedCities) {
        const std::string e = fuzzyMatching ? EnhancedAnswers::RemoveCitySuffix(entry) : entry;
        // An empty entry would be inside every name: it blocks nothing.
        if (e.empty()) continue;
        // Matches in both directions: entry 北京 blocks the longer name 北京东城, and entry 上海浦东 blocks
        // the shorter name 浦东.
        if (cityName.find(e) != std::string::npos || e.find(cityName) != std::string::npos) {
            if (debugMode) Log::Info("城市 " + cityName + " 被屏蔽，匹配到 " + entry);
            return true;
        }
    }
    return false;
}

// Strips the suffix from the name whatever fuzzyMatching says; that setting still decides whether
// the entries are stripped.
bool EnhancedIPService::IsCityInBlockedList(const std::string& cityName) { return IsCityBlocked(EnhancedAnswers::RemoveCitySuffix(cityName)); }

void EnhancedIPService::AddBlockedCity(const std::string& cityName) {
    // Duplicates are compared as exact text, so 上海 and 上海市 can both be in the list.
    if (cityName.empty() || std::find(blockedCities.begin(), blockedCities.end(), cityName) != blockedCities.end()) return;
    blockedCities.push_back(cityName);
    if (debugMode) Log::Info("已添加屏蔽城市: " + cityName);
}

void EnhancedIPService::RemoveBlockedCity(const std::string& cityName) {
    // Needs the exact text of the entry, suffix included, and removes the first one found.
    auto it = std::find(blockedCities.begin(), blockedCities.end(), cityName);
    if (it == blockedCities.end()) return;
    blockedCities.erase(it);
    if (debugMode) Log::Info("已移除屏蔽城市: " + cityName);
}

void EnhancedIPService::ClearAllBlockedCities() {
    blockedCities.clear();
    if (debugMode) Log::Info("已清除所有屏蔽城市");
}

// ---- the lookup ----

void EnhancedIPService::GetLocation() {
    // Two lookups sharing one answer map would report each other's answers.
    if (lookingUp_) {
        Log::Warning("位置查询正在进行中，请等待完成");
        return;
    }
    StartRoutine(Lookup());
}

// After a disable, GetLocation accepts a new lookup again.
void EnhancedIPService::OnDisable() { lookingUp_ = false; }

vuvad::Routine EnhancedIPService::Lookup() {
    lookingUp_ = true;
    locationCache.clear();
    bool found = false;
    // Works on a copy, because apiProviders may be changed while this routine is suspended, which
    // would invalidate the loop's iterators.
    const std::vector<APIProvider> providers = apiProviders;
    for (const auto& provider : providers) {
        if (!provider.isActive) continue;
        // maxRetries counts all attempts, the first included: 3 means up to three fetches with two
        // pauses of a second between them. With 0 no provider is asked and the lookup fails.
        for (int attempt = 1; attempt <= maxRetries; ++attempt) {
            co_await Fetch(provider);
            if (!locationCache.empty()) {
                found = true;
                break;
            }
            if (attempt < maxRetries) {
                if (debugMode) Log::Info(fmt::format("第 {} 次重试 {}", attempt, provider.name));
                co_await vuvad::WaitForSeconds(1.0f);
            }
        }
        if (found) break;
    }
    if (!found) {
        if (debugMode) Log::Error(kAllFailed);
        // The flag is cleared before the event, so a handler may call GetLocation again at once.
        // The location saved by an earlier lookup is left as it was.
        lookingUp_ = false;
        OnLocationFailed.Raise(kAllFailed);
        co_return;
    }
    ProcessBlocking();
    // A copy of its own: a handler that starts another lookup can clear locationCache without
    // changing what is saved below.
    const LocationData data = CreateLocationData();
    if (debugMode) LogReport(data);
    lookingUp_ = false;
    OnLocationReceived.Raise(data);
    // Saving follows the event, so a handler that calls GetLastLocation while it is being raised
    // still gets the previous location.
    SaveLocation(data);
}

// Leaves its result in locationCache: filled on success, empty on any failure, which is what
// Lookup tests. The provider is taken by value so that the routine's frame owns it across the
// await.
vuvad::Routine EnhancedIPService::Fetch(APIProvider provider) {
    // Only this request's answer may count: nothing read earlier is carried into it.
    locationCache.clear();
    std::string url = provider.url;
    if (provider.requiresKey && !provider.key.empty()) url = AppendQueryParameter(url, "key=" + provider.key);
    std::vector<std::pair<std::string, std::string>> headers;
    if (provider.name == "IPAPICo") headers.emplace_back("User-Agent", "GeoIPLocation/1.0");
    vuvad::HttpRequest request =
        GeoHttp::Get(GeoHttp::Options(url, static_cast<int>(timeout), std::move(headers)));
    co_await vuvad::Await(request);

    if (!request.Succeeded()) {
        // The error text may quote the URL with the key in it, so it goes through Masked before it
        // is logged.
        if (debugMode) Log::Warning(Masked(provider.name + " 请求失败: " + request.Error()));
        co_return;
    }
    const std::string& body = request.Body();
    if (debugMode) Log::Info(Masked(provider.name + " 响应: " + body));
    try {
        locationCache = EnhancedAnswers::ReadAnswer(provider.name, body);
    } catch (const std::exception& e) {
        locationCache.clear();
        if (debugMode) Log::Error(Masked("解析" + provider.name + "数据失败: " + e.what()));
    }
    // An answer counts only with both city and region; the other keys are optional. The test is
    // for presence, so an empty text passes, while an error answer without these keys leads to the
    // next attempt.
    if (!locationCache.contains("city") || !locationCache.contains("region")) {
        locationCache.clear();
    } else if (debugMode) {
        Log::Info("从 " + provider.name + " 成功获取位置信息");
    }
}

// The pointer leads into locationCache and is valid until that entry is erased or the cache is
// cleared.
const std::string* EnhancedIPService::Find(const std::string& key) const {
    auto it = locationCache.find(key);
    return it == locationCache.end() ? nullptr : &it->second;
}

void EnhancedIPService::ProcessBlocking() {
    isBlockedCity = false;
    const std::string* city = Find("city");
    // With blocking off no display entries are written, and CreateLocationData falls back to the
    // received city.
    if (!enableCityBlocking || !city) return;
    const std::string received = *city;
    // Both sides lose their suffix in fuzzy mode: a received 北京市 is compared as 北京, and
    // IsCityBlocked does the same to each entry.
    isBlockedCity = IsCityBlocked(fuzzyMatching ? EnhancedAnswers::RemoveCitySuffix(received) : received);
    if (!isBlockedCity) {
        locationCache["displayCity"] = received;
        locationCache["isBlocked"] = "false";
        return;
    }
    // Adding entries below does not disturb these pointers, since std::map never moves its
    // elements.
    const std::string* region = Find("region");
    const std::string* country = Find("country");
    locationCache["originalCity"] = received;
    locationCache["originalProvince"] = region ? *region : "";
    switch (blockingStrategy) {
        case BlockingStrategy::HideCity: locationCache["displayCity"] = region ? *region : replacementText; break;
        case BlockingStrategy::ShowProvinceOnly:
            if (region) locationCache["displayCity"] = *region;
            break;
        case BlockingStrategy::ShowCountryOnly:
            if (country) locationCache["displayCity"] = *country;
            break;
        case BlockingStrategy::ReplaceText:
        case BlockingStrategy::CustomMessage: locationCache["displayCity"] = replacementText; break;
    }
    locationCache["isBlocked"] = "true";
}

EnhancedIPService::LocationData EnhancedIPService::CreateLocationData() const {
    auto value = [this](const char* key) {
        const std::string* v = Find(key);
        return v ? *v : std::string();
    };
    LocationData d;
    d.ip = value("ip");
    // Only ProcessBlocking writes displayCity, so its value takes the place of the received city
    // whenever it is there.
    d.city = Find("displayCity") ? value("displayCity") : value("city");
    d.province = value("region");
    d.country = value("country");
    d.originalCity = Find("originalCity") ? value("originalCity") : d.city;
    d.originalProvince = Find("originalProvince") ? value("originalProvince") : d.province;
    // A missing or unreadable coordinate leaves the default 0.
    if (auto lat = vuvad::ParseFloat(value("latitude"))) d.latitude = *lat;
    if (auto lon = vuvad::ParseFloat(value("longitude"))) d.longitude = *lon;
    d.timezone = value("timezone");
    d.isp = value("isp");
    d.isBlocked = isBlockedCity;
    // Has to come last: the text is built from the isBlocked, province, city and country set
    // above.
    d.displayText = GenerateDisplayText(d);
    return d;
}

// For a blocked city the strategy picks the text, and each strategy has its own fallback: HideCity
// goes from province to country to replacementText, while ShowProvinceOnly goes from province
// straight to replacementText. For other cities 广东省 and 深圳市 give "广东省 深圳市"; if one is empty the
// other stands alone.
std::string EnhancedIPService::GenerateDisplayText(const LocationData& d) const {
    if (d.isBlocked) {
        switch (blockingStrategy) {
            case BlockingStrategy::HideCity:
                if (!d.province.empty()) return d.province;
                return d.country.empty() ? replacementText : d.country;
            case BlockingStrategy::ShowProvinceOnly: return d.province.empty() ? replacementText : d.province;
            case BlockingStrategy::ShowCountryOnly: return d.country.empty() ? replacementText : d.country;
            case BlockingStrategy::ReplaceText:
            case BlockingStrategy::CustomMessage: return replacementText;
        }
    }
    if (!d.province.empty() && !d.city.empty()) return d.province + " " + d.city;
    if (!d.city.empty()) return d.city;
    if (d.province.empty()) return "未知地区";
    return d.province;
}

// ---- reporting and storage ----

void EnhancedIPService::LogReport(const LocationData& d) const {
    Log::Info("=== 位置信息 ===");
    Log::Info("IP地址: " + d.ip);
    Log::Info("原始城市: " + d.originalCity);
    Log::Info("原始省份: " + d.originalProvince);
    Log::Info("显示城市: " + d.city);
    Log::Info("省份: " + d.province);
    Log::Info("国家: " + d.country);
    Log::Info("是否被屏蔽: " + vuvad::FormatBool(d.isBlocked));
    Log::Info("显示文本: " + d.displayText);
    Log::Info("经纬度: " + vuvad::FormatFloat(d.latitude) + ", " + vuvad::FormatFloat(d.longitude));
    Log::Info("时区: " + d.timezone);
    Log::Info("运营商: " + d.isp);
}

// Stores the city as shown, not originalCity.
void EnhancedIPService::SaveLocation(const LocationData& d) {
    Preferences::SetString(kDisplayKey, d.displayText);
    Preferences::SetString(kCityKey, d.city);
    Preferences::SetString(kProvinceKey, d.province);
    Preferences::SetString(kCountryKey, d.country);
    Preferences::SetInt(kIsBlockedKey, d.isBlocked ? 1 : 0);
    Preferences::SetString(kTimeKey, LocalTimeText(GeoClock::Now()));
    Preferences::Save();
    if (debugMode) Log::Info("位置已保存: " + d.displayText);
}

std::optional<EnhancedIPService::LocationData> EnhancedIPService::GetLastLocation() const {
    // SaveLocation writes the display text on each save, so this key tells whether a location was
    // ever saved. Fields that are not stored, such as ip and the coordinates, keep their defaults.
    if (!Preferences::HasKey(kDisplayKey)) return std::nullopt;
    LocationData d;
    d.displayText = Preferences::GetString(kDisplayKey);
    d.city = Preferences::GetString(kCityKey);
    d.province = Preferences::GetString(kProvinceKey);
    d.country = Preferences::GetString(kCountryKey);
    d.isBlocked = Preferences::GetInt(kIsBlockedKey) == 1;
    return d;
}

std::string EnhancedIPService::Masked(std::string text) const {
    // A provider with an empty key changes nothing, because ReplaceAll returns the text as it is
    // when there is nothing to search for.
    for (const auto& p : apiProviders) text = MaskSecret(text, p.key);
    return text;
}

void RegisterEnhancedTypes() {
    vuvad::registered::vuvad_game_geo();
}

}  // namespace game::geo
