/*
 * Turns the raw answer of a geolocation service into a checked city name and tests that name
 * against a block list. ReadAnswer picks the JSON keys by parser name, pulls each value out with
 * regular expressions, translates some city names, normalizes the city and rejects implausible
 * ones. IsCityBlocked applies the same normalization, so it should be given the same mappings as
 * ReadAnswer. BuildAPIURL prepares the request address from a provider's template. The only state
 * kept between calls is a cache of compiled patterns.
 */
#include "game/geo/PreciseAnswers.h"

#include <re2/re2.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "game/geo/GeoText.h"
#include "game/geo/ValidatorCommon.h"

namespace game::geo {
namespace {

const std::vector<std::pair<std::string, std::string>>& Translations() {
    static const auto table =
        WithCityTranslations({{"Tianjin", "天津"}, {"Ningbo", "宁波"}, {"Qingdao", "青岛"}, {"Dalian", "大连"}});
    return table;
}

// Compiled patterns per key (the key is a pattern fragment as written); main thread only.
struct KeyPatterns {
    std::unique_ptr<RE2> quoted;
    std::unique_ptr<RE2> raw;
};

const KeyPatterns& PatternsFor(std::string_view key) {
    static std::unordered_map<std::string, KeyPatterns> cache;
    std::string k(key);
    auto it = cache.find(k);
    if (it == cache.end()) {
        RE2::Options options;
        // A key that makes an invalid pattern is not logged; ExtractJSONValue checks ok() and
        // passes over such a pattern.
        options.set_log_errors(false);
        options.set_case_sensitive(false);
        KeyPatterns p;
        // The quotes around the key belong to the pattern, so city does not match "cityName",
        // though it does match "City" because case is ignored.
        p.quoted = std::make_unique<RE2>("\"" + k + R"re("\s*:\s*"([^"]*)")re", options);
        // Takes numbers, true or null up to the next comma or closing brace: "lat": 30.2, yields
        // 30.2.
        p.raw = std::make_unique<RE2>("\"" + k + R"re("\s*:\s*([^,}]*))re", options);
        it = cache.emplace(std::move(k), std::move(p)).first;
    }
    // References to unordered_map elements survive rehashing, so the result stays valid when later
    // keys are added.
    return it->second;
}

// Longest first: 香港特别行政区 ends in 区 too.
const char* const kCitySuffixes[] = {"特别行政区", "自治州", "市", "县", "区"};

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string> PreciseAnswers::ExtractJSONValue(std::string_view json, std::string_view key) {
    const KeyPatterns& p = PatternsFor(key);
    std::string value;
    // The search runs over plain text, so a key is found at any nesting depth. A quoted value
    // anywhere is preferred to an unquoted one, even if the unquoted one comes earlier.
    if (p.quoted->ok() && RE2::PartialMatch(json, *p.quoted, &value)) return value;
    if (p.raw->ok() && RE2::PartialMatch(json, *p.raw, &value)) {
        std::string text = TrimText(value);
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        return text;
    }
    return std::nullopt;
}

std::string PreciseAnswers::TranslateToChinese(std::string_view city) {
    // An exact match anywhere in the table beats one that differs in case, hence two passes. A
    // name found in neither is returned unchanged.
    for (const auto& [key, chinese] : Translations())
        if (city == key) return chinese;
    for (const auto& [key, chinese] : Translations())
        if (EqualsIgnoringAsciiCase(city, key)) return chinese;
    return std::string(city);
}

std::string PreciseAnswers::BuildAPIURL(const APIProvider& provider, const std::string& ip) {
    std::string url = provider.urlTemplate;
    // The address goes into the placeholder if there is one. Otherwise it is appended as a
    // parameter, unless the template already contains "ip=" or "/json".
    if (url.find("{IP}") != std::string::npos) {
        url = ReplaceAll(url, "{IP}", ip);
    } else if (url.find("ip=") == std::string::npos && url.find("/json") == std::string::npos) {
        url = AppendQueryParameter(url, "ip=" + ip);
    }
    // With an empty key the placeholder is left standing in the URL.
    if (provider.requiresAPIKey && !provider.apiKey.empty())
        url = ReplaceAll(url, provider.apiKeyPlaceholder, provider.apiKey);
    return WithCacheBuster(url);
}

std::string PreciseAnswers::NormalizeCityName(std::string_view name, const std::vector<CityMapping>& mappings) {
    if (name.empty()) return {};
    std::string city = TrimText(name);
    // At most one suffix is removed, so 杭州市 becomes 杭州. Sizes are in bytes, and the whole suffix
    // is cut, so no character is split.
    for (const char* suffix : kCitySuffixes)
        if (EndsWith(city, suffix)) {
            city.erase(city.size() - std::string_view(suffix).size());
            break;
        }
    // Mappings are compared with the name after its suffix is gone, and the first match wins. Only
    // unmapped names lose their inner white space.
    for (const auto& m : mappings) {
        if (m.originalName == city || m.normalizedName == city ||
            std::find(m.aliases.begin(), m.aliases.end(), city) != m.aliases.end())
            return m.normalizedName;
    }
    return RemoveWhiteSpace(city);
}

bool PreciseAnswers::ReadAnswer(const std::string& parser, std::string_view body, const std::vector<CityMapping>& mappings,
                                APIDetail& d) {
    auto value = [&](std::initializer_list<std::string_view> keys) -> std::string {
        // A null or empty value is no value: "null" must never become a city that votes.
        for (auto key : keys)
            if (auto v = ExtractJSONValue(body, key); v && !v->empty() && *v != "null") return *v;
        return {};
    };
    auto translated = [](std::string city) { return HasChineseCharacter(city) ? city : TranslateToChinese(city); };
    if (parser == "IP_API") {
        // A missing status reads as empty text and so counts as a failure too.
        if (value({"status"}) != "success") {
            auto message = ExtractJSONValue(body, "message");
            d.error = message ? *message : "API返回失败状态";
            return false;
        }
        d.city = value({"city"});
        d.province = value({"regionName"});
        d.country = value({"country"});
        d.ip = value({"query"});
        // Confidence is a fixed figure per parser; nothing in the answer itself changes it.
        d.confidence = 0.85f;
    } else if (parser == "IPAPI_CO") {
        d.city = translated(value({"city"}));
        d.province = value({"region"});
        d.country = value({"country_name"});
        d.ip = value({"ip"});
        d.confidence = 0.8f;
    } else if (parser == "IPINFO") {
        d.city = translated(value({"city"}));
        d.province = value({"region"});
        d.country = value({"country"});
        d.ip = value({"ip"});
        d.confidence = 0.75f;
    } else if (parser == "FREE_IP_API") {
        d.city = value({"cityName"});
        d.province = value({"regionName"});
        d.country = value({"countryName"});
        d.ip = value({"ipAddress"});
        d.confidence = 0.7f;
    } else if (parser == "IPGEOLOCATION") {
        d.city = value({"city"});
        d.province = value({"state_prov"});
        d.country = value({"country_name"});
        d.ip = value({"ip"});
        d.confidence = 0.9f;
    } else {
        d.city = value({"city", "City", "cityName"});
        d.province = value({"region", "province", "state"});
        d.country = value({"country", "country_name", "countryName"});
        d.ip = value({"ip", "query", "ipAddress"});
        d.confidence = 0.6f;
    }

    d.isValid = false;
    if (d.city.empty()) {
        d.error = "城市信息为空";
        return false;
    }
    // Normalizing comes before the checks, so they judge the name that is kept, not the one that
    // was sent.
    d.city = NormalizeCityName(d.city, mappings);
    // Counted in UTF-16 units, not bytes: 杭州 has length 2 and passes, while a single character is
    // rejected.
    const std::size_t length = Utf16Length(d.city);
    if (length < 2 || length > 20) {
        d.error = "城市名长度异常: " + d.city;
        return false;
    }
    bool clean = true;
    // Letters, digits, white space, hyphens and the middle dot are accepted, so a city containing
    // markup such as < is refused.
    ForEachCharacter(d.city, [&](char32_t c) {
        if (!(IsLetterOrDigit(c) || IsWhiteSpace(c) || c == U'-' || c == U'\u00B7')) clean = false;
    });
    if (!clean) {
        d.error = "城市名包含无效字符: " + d.city;
        return false;
    }
    d.isValid = true;
    return true;
}

bool PreciseAnswers::IsCityBlocked(std::string_view cityName, const std::vector<std::string>& blockedCities,
                                   const std::vector<CityMapping>& mappings) {
    if (cityName.empty()) return false;
    const std::string name = NormalizeCityName(cityName, mappings);
    if (name.empty()) return false;
    // Equality would also satisfy the containment test below; this settles the plain case first.
    if (std::find(blockedCities.begin(), blockedCities.end(), name) != blockedCities.end()) return true;
    // An empty entry would be inside every name: it blocks nothing.
    return std::any_of(blockedCities.begin(), blockedCities.end(), [&](const std::string& entry) {
        // Containment counts in both directions, because the entries are not normalized: the entry
        // 杭州市 still blocks 杭州. Short entries reach far, as 州 alone would block both 杭州 and 广州.
        return !entry.empty() && (name.find(entry) != std::string::npos || entry.find(name) != std::string::npos);
    });
}

}  // namespace game::geo
