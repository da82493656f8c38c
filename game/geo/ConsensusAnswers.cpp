/*
 * Turns the raw body of a geolocation service into one reading with city, province, country,
 * address and confidence. ReadAnswer chooses the keys by parser type, each value is found by a
 * cached pattern, and the city is then normalised, for some services after translation into
 * Chinese. A key that isn't found gives an empty string rather than an error, so whether a reading
 * counts is decided at the end of each branch, mostly by the city being non-empty.
 */
#include "game/geo/ConsensusAnswers.h"

#include <re2/re2.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/geo/GeoText.h"
#include "game/geo/ValidatorCommon.h"

namespace game::geo {
namespace {

constexpr const char* kUnknownCity = "未知城市";

// Built on the first call and then shared. The order of the entries matters, as TranslateToChinese
// takes the first key that fits.
const std::vector<std::pair<std::string, std::string>>& Translations() {
    static const auto table = WithCityTranslations({{"China", "中国"}, {"United States", "美国"}});
    return table;
}

// One compiled pattern per key; everything runs on the main thread.
const RE2& ValuePattern(std::string_view key) {
    // Entries are never removed and each pattern lives in its own allocation, so the returned
    // reference stays valid while the cache grows.
    static std::unordered_map<std::string, std::unique_ptr<RE2>> cache;
    std::string k(key);
    auto it = cache.find(k);
    if (it == cache.end()) {
        RE2::Options options;
        options.set_log_errors(false);
        // QuoteMeta makes the key literal text, and the quotes around it keep "city" from matching
        // "cityName". The value must be quoted as well: a number or null is not found.
        auto re = std::make_unique<RE2>("\"" + RE2::QuoteMeta(k) + R"re("\s*:\s*"([^"]+)")re", options);
        it = cache.emplace(std::move(k), std::move(re)).first;
    }
    return *it->second;
}

// The same optional spaces around ":" that the value extractor allows.
bool IsSuccessStatus(std::string_view body) {
    static const RE2 re(R"re("status"\s*:\s*"success")re");
    return RE2::PartialMatch(body, re);
}

// `key` occurs in `text` as a whole word: no ASCII letter or digit right before or after it.
bool ContainsWord(std::string_view text, std::string_view key) {
    auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    // A rejected hit doesn't end the search. "Xian" in "Xiangtan" is followed by "g", so the
    // search goes on one character later. Bytes of Chinese characters are no ASCII letters and
    // count as word borders.
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        const std::size_t end = at + key.size();
        if ((at == 0 || !isWordChar(text[at - 1])) && (end == text.size() || !isWordChar(text[end]))) return true;
    }
    return false;
}

// The order of the keys is their priority: the first one with a value wins, wherever it stands in
// the body.
std::string ValueOr(std::string_view body, std::initializer_list<std::string_view> keys) {
    for (auto key : keys)
        if (auto v = ConsensusAnswers::ExtractValue(body, key)) return *v;
    return {};
}

}  // namespace

std::optional<std::string> ConsensusAnswers::ExtractValue(std::string_view body, std::string_view key) {
    const RE2& re = ValuePattern(key);
    if (!re.ok()) return std::nullopt;
    std::string value;
    if (!RE2::PartialMatch(body, re, &value)) return std::nullopt;
    return value;
}

std::string ConsensusAnswers::NormalizeCity(std::string_view city) {
    if (city.empty()) return {};
    std::string out(city);
    // Removed anywhere, not just at the end: "北京市" becomes "北京", and "New York" becomes "NewYork".
    for (std::string_view drop : {"市", "县", "区", " "}) out = ReplaceAll(out, drop, "");
    return TrimText(out);
}

std::string ConsensusAnswers::TranslateToChinese(std::string_view city) {
    // The exact pass covers the whole table first, so an exact key near the end beats an earlier
    // key that is only a word within the text.
    for (const auto& [key, chinese] : Translations())
        if (city == key) return chinese;
    // Whole words only: Xiangtan is not Xian, while Shanghai Shi is Shanghai.
    for (const auto& [key, chinese] : Translations())
        if (ContainsWord(city, key)) return chinese;
    // A name without a translation comes back unchanged.
    return std::string(city);
}

// The confidence is a fixed figure per service and is set even when the reading fails, so check
// isValid before using it. Fields that a branch doesn't mention, such as source and error, keep
// what the caller put there.
void ConsensusAnswers::ReadAnswer(std::string_view parserType, std::string_view body, VerificationDetail& d) {
    auto translated = [](const std::string& city) {
        // Translation comes before normalising, which strips the spaces that separate words and
        // would keep ContainsWord from finding them.
        return NormalizeCity(HasChineseCharacter(city) ? city : TranslateToChinese(city));
    };
    d.isValid = false;
    if (parserType == "IPAPI") {
        d.city = NormalizeCity(ValueOr(body, {"city"}));
        d.province = ValueOr(body, {"regionName"});
        d.country = ValueOr(body, {"country"});
        d.ip = ValueOr(body, {"query"});
        d.confidence = 0.85f;
        // This reader also wants the service's own success status; a city alone is not enough.
        d.isValid = IsSuccessStatus(body) && !d.city.empty();
    } else if (parserType == "IPAPICo") {
        d.city = translated(ValueOr(body, {"city"}));
        d.province = ValueOr(body, {"region"});
        d.country = ValueOr(body, {"country_name"});
        d.ip = ValueOr(body, {"ip"});
        d.confidence = 0.8f;
        d.isValid = !d.city.empty();
    } else if (parserType == "MyIP") {
        d.city = NormalizeCity(ValueOr(body, {"city"}));
        d.country = ValueOr(body, {"country"});
        d.ip = ValueOr(body, {"ip"});
        d.confidence = 0.7f;
        d.isValid = !d.city.empty();
        // A country without a city still counts here, but under a placeholder city and with 0.5
        // instead of 0.7.
        if (!d.isValid && !d.country.empty()) {
            d.city = kUnknownCity;
            d.confidence = 0.5f;
            d.isValid = true;
        }
    } else if (parserType == "IPInfo") {
        d.city = translated(ValueOr(body, {"city"}));
        d.province = ValueOr(body, {"region"});
        d.country = ValueOr(body, {"country"});
        d.ip = ValueOr(body, {"ip"});
        d.confidence = 0.75f;
        d.isValid = !d.city.empty();
    } else {
        // Reader for all other parser types; it tries several common key names, as the format
        // isn't known, and has the lowest confidence of the normal readings.
        d.city = NormalizeCity(ValueOr(body, {"city", "City", "cityName"}));
        d.province = ValueOr(body, {"region", "province"});
        d.country = ValueOr(body, {"country"});
        d.ip = ValueOr(body, {"ip", "query"});
        d.confidence = 0.65f;
        d.isValid = !d.city.empty();
    }
}

}  // namespace game::geo
