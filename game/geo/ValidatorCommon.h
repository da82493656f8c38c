#pragma once
// Pieces the consensus, precise and enhanced checks share: the wall clock they stamp results with,
// the cache-busting query value, text measures in the UTF-16 units the services' texts were
// designed around, and the default block list.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/NumberFormat.h"
#include "engine/serial/JsonRecord.h"

namespace game::geo {

// A wall-clock instant; the zero value stands for "never".
struct DateTime {
    vuvad::SystemTime value{};
    bool operator==(const DateTime&) const = default;
    auto operator<=>(const DateTime&) const = default;
};

class GeoClock {
public:
    static DateTime Now();
    // Replaces the system clock (tests); an empty function restores it.
    static void SetSource(std::function<vuvad::SystemTime()> source);
};

// Hours from `from` to `to` (negative when `to` is earlier).
double HoursBetween(DateTime from, DateTime to);
// 100-nanosecond ticks since 0001-01-01 00:00:00 of the local calendar.
std::int64_t LocalTicks(DateTime t);
// "yyyy-MM-dd HH:mm:ss", local.
std::string LocalTimeText(DateTime t);

// The round-trip local form read back, for years 1900–2200 only: the engine's reader overflows its
// nanosecond clock far outside them.
std::optional<vuvad::SystemTime> ParseStoredTime(std::string_view text);

// url + "?" or "&" (whichever the URL needs) + parameter.
std::string AppendQueryParameter(std::string_view url, std::string_view parameter);
// The "_t=<local ticks now>" parameter that makes every request's address new.
std::string WithCacheBuster(std::string_view url);

// Length in UTF-16 units; an undecodable byte counts as one.
std::size_t Utf16Length(std::string_view text);
// At most `units` UTF-16 units from the start, never splitting a character.
std::string Utf16Prefix(std::string_view text, std::size_t units);

// U+4E00–U+9FFF, U+3400–U+4DBF or U+F900–U+FAFF anywhere in the text.
bool HasChineseCharacter(std::string_view text);
// Unicode letters (Lu, Ll, Lt, Lm, Lo) and decimal digits.
bool IsLetterOrDigit(char32_t c);
// Calls `visit` for each character; an undecodable byte is passed as U+FFFFFFFF.
void ForEachCharacter(std::string_view text, const std::function<void(char32_t)>& visit);

// ASCII case-insensitive equality (the translation tables' keys are ASCII).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// English city names and their Chinese ones, in the order the translation tables try them: the
// sixteen names both tables share, then `extra`.
std::vector<std::pair<std::string, std::string>> WithCityTranslations(
    std::vector<std::pair<std::string, std::string>> extra);

// The fifteen cities every check blocks by default, in their listed order.
const std::vector<std::string>& StandardBlockedCities();

}  // namespace game::geo

// Written as the round-trip local form "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm".
template <>
struct vuvad::JsonCodec<game::geo::DateTime> {
    static void Write(const game::geo::DateTime& v, OrderedJson& out) { out = vuvad::FormatRoundTripLocalTime(v.value); }
    static bool Read(const ReadJson& j, game::geo::DateTime& out, JsonReadContext& ctx) {
        if (!j.is_string()) return ctx.ExpectKind("a date-time text", j);
        auto t = game::geo::ParseStoredTime(j.get_ref<const std::string&>());
        if (!t) return ctx.Fail("expected a date-time \"yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm\"");
        out.value = *t;
        return true;
    }
};
