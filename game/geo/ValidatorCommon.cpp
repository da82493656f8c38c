/*
 * Implements the helpers the geographic checks share: a replaceable clock, time conversions, query
 * parameters, character-wise text measures and the default city tables. Time flows from
 * GeoClock::Now through LocalTicks into the cache-busting parameter, so replacing the clock also
 * changes request addresses. The text helpers decode through DecodeAt, which moves forward even on
 * malformed UTF-8, so their loops end on any input. The clock source is the one piece of shared
 * state that can change; the city list is built once and handed out by const reference.
 */
#include "game/geo/ValidatorCommon.h"

#include <utf8proc.h>

#include <ctime>

namespace game::geo {
namespace {

// A function-local static is built on first use, so the clock works even when called during the
// start-up of other static objects.
std::function<vuvad::SystemTime()>& ClockSource() {
    static std::function<vuvad::SystemTime()> source;
    return source;
}

// Lies above U+10FFFF, so no real character can be mistaken for it. It is also above 0xFFFF, which
// is why the UTF-16 counts rule it out before giving a character two units.
constexpr char32_t kUndecodable = 0xFFFFFFFF;

// Decodes one character at `i`; an undecodable byte is one unit of kUndecodable.
std::size_t DecodeAt(std::string_view text, std::size_t i, char32_t& c) {
    utf8proc_int32_t cp = 0;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i);
    const auto n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    // Returning 1 here keeps callers moving; returning n would stall or step backwards. A
    // three-byte character cut after two bytes therefore counts as two undecodable units. Callers
    // must keep i below text.size().
    if (n <= 0) {
        c = kUndecodable;
        return 1;
    }
    c = static_cast<char32_t>(cp);
    return static_cast<std::size_t>(n);
}

}  // namespace

DateTime GeoClock::Now() {
    auto& source = ClockSource();
    return DateTime{source ? source() : std::chrono::system_clock::now()};
}

void GeoClock::SetSource(std::function<vuvad::SystemTime()> source) { ClockSource() = std::move(source); }

double HoursBetween(DateTime from, DateTime to) {
    return std::chrono::duration<double, std::ratio<3600>>(to.value - from.value).count();
}

std::int64_t LocalTicks(DateTime t) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(t.value.time_since_epoch());
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    // The cast rounds toward zero. For -0.5 s it gives 0, which is later than the instant, so one
    // second is taken off: -1 s with a remainder of 0.5 s, or 5,000,000 ticks. Without this the
    // fraction would be negative.
    if (seconds > sinceEpoch) seconds -= std::chrono::seconds(1);  // floor for instants before 1970
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&whole, &local);
    constexpr std::int64_t kSecondsFromYearOneToUnixEpoch = 62135596800;
    // tm_gmtoff is the zone's offset at that very instant, daylight saving included, so ticks
    // follow the local calendar and can repeat or jump when the clocks change.
    const std::int64_t localSeconds = seconds.count() + local.tm_gmtoff + kSecondsFromYearOneToUnixEpoch;
    return localSeconds * 10'000'000 + (sinceEpoch - seconds).count() / 100;
}

std::optional<vuvad::SystemTime> ParseStoredTime(std::string_view text) {
    if (text.size() < 4) return std::nullopt;
    int year = 0;
    // Only the year is checked here, to keep out-of-range dates from the engine's reader; the rest
    // of the text is left to that reader. "2024-" gives 2, 20, 202, 2024, and both 1900 and 2200
    // pass.
    for (char c : text.substr(0, 4)) {
        if (c < '0' || c > '9') return std::nullopt;
        year = year * 10 + (c - '0');
    }
    if (year < 1900 || year > 2200) return std::nullopt;
    return vuvad::ParseRoundTripLocalTime(text);
}

std::string LocalTimeText(DateTime t) { return vuvad::FormatLocalTime(t.value); }

std::string AppendQueryParameter(std::string_view url, std::string_view parameter) {
    std::string out(url);
    // "a/b" gets '?' and "a/b?x=1" gets '&'. The parameter is appended as given, so any escaping
    // must be done beforehand.
    out += url.find('?') != std::string_view::npos ? '&' : '?';
    out += parameter;
    return out;
}

std::string WithCacheBuster(std::string_view url) {
    return AppendQueryParameter(url, "_t=" + std::to_string(LocalTicks(GeoClock::Now())));
}

void ForEachCharacter(std::string_view text, const std::function<void(char32_t)>& visit) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        i += DecodeAt(text, i, c);
        visit(c);
    }
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        i += DecodeAt(text, i, c);
        units += (c != kUndecodable && c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

std::string Utf16Prefix(std::string_view text, std::size_t units) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t n = DecodeAt(text, i, c);
        const std::size_t width = (c != kUndecodable && c > 0xFFFF) ? 2 : 1;
        // Stops at the first character that does not fit, even if a narrower one follows. With 2
        // units, "a" followed by an emoji gives just "a", as 1 + 2 exceeds 2. The index i counts
        // bytes, so substr cuts between characters.
        if (used + width > units) break;
        used += width;
        i += n;
    }
    return std::string(text.substr(0, i));
}

bool HasChineseCharacter(std::string_view text) {
    bool found = false;
    ForEachCharacter(text, [&](char32_t c) {
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)) found = true;
    });
    return found;
}

bool IsLetterOrDigit(char32_t c) {
    // Turns away kUndecodable before the cast to a signed type, where it would become negative.
    if (c > 0x10FFFF) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_ND: return true;
        default: return false;
    }
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bytes outside A to Z, including all those of Chinese characters, must match exactly.
        // "XI'AN" equals "Xi'an" but not "Xian", hence both spellings in the translation table.
        auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> WithCityTranslations(
    std::vector<std::pair<std::string, std::string>> extra) {
    std::vector<std::pair<std::string, std::string>> table = {
        {"Beijing", "北京"},   {"Shanghai", "上海"}, {"Guangzhou", "广州"}, {"Shenzhen", "深圳"},
        {"Hangzhou", "杭州"},  {"Chengdu", "成都"},  {"Chongqing", "重庆"}, {"Wuhan", "武汉"},
        {"Nanjing", "南京"},   {"Xi'an", "西安"},    {"Xian", "西安"},      {"Suzhou", "苏州"},
        {"Changsha", "长沙"},  {"Xiamen", "厦门"},   {"Dongguan", "东莞"},  {"Fuzhou", "福州"},
    };
    // Extra entries go last and duplicates are kept, so a search that takes the first match
    // prefers the shared names.
    table.insert(table.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    return table;
}

const std::vector<std::string>& StandardBlockedCities() {
    static const std::vector<std::string> cities = {"广州", "厦门", "北京", "西安", "深圳", "苏州", "长沙", "南京",
                                                    "东莞", "杭州", "重庆", "成都", "武汉", "福州", "上海"};
    return cities;
}

}  // namespace game::geo
