#pragma once

// Text of numbers, flags and times as the game's UI and logs show them (the invariant,
// C#-style forms). Nothing here depends on the process locale.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vuvad {

using SystemTime = std::chrono::system_clock::time_point;

// "True" / "False".
std::string FormatBool(bool value);

// Shortest text that reads back to the same value: "3", "0.1", "-2.5", "1E+20", "1E-05",
// "NaN", "Infinity", "-Infinity", and "-0" for negative zero. Exponent form starts when the
// decimal exponent reaches the type's round-trip width (9 digits for float, 17 for double)
// or the value drops below 1E-04.
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// Fixed decimals ("F2"): the exact binary value rounded half away from zero, so 2.675
// (stored as 2.67499999...) gives "2.67" while 0.125 (exact) gives "0.13". A negative value
// that rounds to zero keeps its sign ("-0.00"). decimals is clamped to 0..99.
std::string FormatFixed(double value, int decimals);

// Percentage ("P0"): value x 100 with the same rounding, thousands grouped by ",", and the
// sign glued on with no space: 0.47 -> "47%", 12.345 -> "1,235%", -0.5 -> "-50%".
std::string FormatPercent(double value, int decimals);

std::string FormatInt(std::int64_t value);

// Local wall-clock time "yyyy-MM-dd HH:mm:ss" (and with ".fff" milliseconds).
std::string FormatLocalTime(SystemTime t);
std::string FormatLocalTimeMilliseconds(SystemTime t);
// "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm": local time, 100 ns digits, the zone's offset then.
std::string FormatRoundTripLocalTime(SystemTime t);
// Reads the form above back (1 to 7 fraction digits, or none; "Z", an offset, or none for
// local time). Anything else, or an impossible date or time, gives nothing.
std::optional<SystemTime> ParseRoundTripLocalTime(std::string_view text);

// Integers: optional blanks around, an optional sign, decimal digits; out of range fails.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseLong(std::string_view text);
// Floats: blanks around, sign, digits with optional "," group marks before the point,
// fraction, exponent; "NaN" and "Infinity" in any case. Too large gives infinity, too
// small gives zero (never a failure).
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace vuvad
