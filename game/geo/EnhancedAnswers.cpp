/*
 * Pulls location values out of a provider's raw answer with RE2 searches, and shortens Chinese
 * place names so they can be compared with the block list. ReadAnswer picks a set of keys by
 * provider name and passes each to TakeString for quoted values or to Take for numbers; both get
 * compiled patterns from the cache in Pattern. The map uses the same key names whichever provider
 * answered, so its reader need not know the source.
 */
#include "game/geo/EnhancedAnswers.h"

#include <re2/re2.h>

#include <memory>
#include <unordered_map>

#include "game/geo/GeoText.h"

namespace game::geo {
namespace {

// Longest first: 香港特别行政区 ends in 区 too.
const char* const kCitySuffixes[] = {"特别行政区", "自治州", "市", "县", "区"};

// Patterns are compiled once each; everything runs on the main thread.
const RE2& Pattern(const std::string& pattern) {
    static std::unordered_map<std::string, std::unique_ptr<RE2>> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        RE2::Options options;
        options.set_log_errors(false);
        // The map holds pointers, so a returned reference survives later insertions. A pattern
        // that fails to compile is cached too; callers skip it through ok().
        it = cache.emplace(pattern, std::make_unique<RE2>(pattern, options)).first;
    }
    return *it->second;
}

// The quotes around the name keep "city" from matching inside "cityName". The value must be quoted
// as well, so null or a bare number finds nothing.
std::string StringValueOf(std::string_view name) {
    return "\"" + RE2::QuoteMeta(std::string(name)) + R"re("\s*:\s*"([^"]*)")re";
}

// Stores the trimmed first capture of the first pattern that matches.
void Take(std::string_view body, std::map<std::string, std::string>& out, const std::string& key, std::initializer_list<std::string> patterns) {
    for (const auto& p : patterns) {
        const RE2& re = Pattern(p);
        std::string value;
        if (re.ok() && RE2::PartialMatch(body, re, &value)) {
            out[key] = TrimText(value);
            return;
        }
    }
}

// Names are tried in list order, not body order. An empty string counts as found and ends the
// search.
void TakeString(std::string_view body, std::map<std::string, std::string>& out, const std::string& key, std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        const RE2& re = Pattern(StringValueOf(name));
        std::string value;
        if (re.ok() && RE2::PartialMatch(body, re, &value)) {
            out[key] = TrimText(value);
            return;
        }
    }
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::map<std::string, std::string> EnhancedAnswers::ReadAnswer(std::string_view providerName, std::string_view body) {
    std::map<std::string, std::string> f;
    if (providerName == "IP-API") {
        TakeString(body, f, "ip", {"query"});
        TakeString(body, f, "city", {"city"});
        TakeString(body, f, "region", {"regionName"});
        TakeString(body, f, "country", {"country"});
        TakeString(body, f, "countryCode", {"countryCode"});
        Take(body, f, "latitude", {R"re("lat"\s*:\s*([0-9.\-]+))re"});
        Take(body, f, "longitude", {R"re("lon"\s*:\s*([0-9.\-]+))re"});
        TakeString(body, f, "timezone", {"timezone"});
        TakeString(body, f, "isp", {"isp"});
    } else if (providerName == "IPAPICo") {
        TakeString(body, f, "ip", {"ip"});
        TakeString(body, f, "city", {"city"});
        TakeString(body, f, "region", {"region"});
        TakeString(body, f, "country", {"country_name"});
        // The quotes around the number are optional here: 31.2 and "31.2" both capture 31.2.
        Take(body, f, "latitude", {R"re("latitude"\s*:\s*"?([0-9.\-]+)"?)re"});
        Take(body, f, "longitude", {R"re("longitude"\s*:\s*"?([0-9.\-]+)"?)re"});
        TakeString(body, f, "timezone", {"timezone"});
        TakeString(body, f, "isp", {"org"});
    } else {
        // The generic reader takes no coordinates, timezone or isp, so those keys stay absent.
        TakeString(body, f, "ip", {"ip", "IP", "query"});
        TakeString(body, f, "city", {"city", "City"});
        TakeString(body, f, "region", {"region", "Region", "province", "Province"});
        TakeString(body, f, "country", {"country", "Country"});
    }
    return f;
}

std::string EnhancedAnswers::RemoveCitySuffix(std::string_view name) {
    // Cuts whole characters by byte count: 上海市 is 9 bytes in UTF-8, less 3 for 市, leaving 上海. A
    // name that is only a suffix becomes empty.
    for (const char* suffix : kCitySuffixes)
        if (EndsWith(name, suffix)) return std::string(name.substr(0, name.size() - std::string_view(suffix).size()));
    return std::string(name);
}

}  // namespace game::geo
