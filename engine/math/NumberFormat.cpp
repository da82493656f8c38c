/*
 * Turns numbers, booleans and local times into text and parses text back, without using the C
 * locale. Real numbers are first reduced to a string of decimal digits plus a scale: the shortest
 * digits that read back for FormatFloat and FormatDouble, the exact digits for FormatFixed and
 * FormatPercent, which are then rounded and laid out in decimal. The parsers return an empty
 * optional for malformed text, while a real number out of range becomes infinity or zero. Time
 * functions work in ticks of 100 ns and use the process's time zone.
 */
#include "engine/math/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace vuvad {

namespace {

// A decimal number 0.d1d2d3... x 10^scale, digits without leading or trailing zeros
// (zero has no digits).
struct DecimalDigits {
    std::string digits;
    // Position of the point counted from the first digit: 1234.5 is "12345" with scale 4, and 0.05
    // is "5" with scale -1.
    int scale = 0;
    // Kept apart from the digits so that negative zero, which has none, still carries its sign.
    bool negative = false;
};

// Reads "d.ddde[+-]xx" or "ddd.ddd" as written by to_chars into digits and scale.
DecimalDigits FromCharsText(const char* first, const char* last, bool negative) {
    DecimalDigits d;
    d.negative = negative;
    int exponent = 0;
    const char* e = std::find(first, last, 'e');
    // from_chars accepts a minus but not a plus, so a plus is stepped over first.
    if (e != last) std::from_chars(e + (e[1] == '+' ? 2 : 1), last, exponent);
    int intDigits = 0;
    bool seenPoint = false;
    for (const char* p = first; p != e; ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        d.digits += *p;
        if (!seenPoint) ++intDigits;
    }
    // For "1.5e+03" the digits are "15", with one integer digit and exponent 3, so the scale is 4.
    d.scale = intDigits + exponent;
    const std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.scale = 0;
        return d;
    }
    // Each leading zero dropped moves the first digit one place right. "0.05" collects "005" with
    // scale 1; dropping two zeros leaves "5" with scale -1. Trailing zeros can go without touching
    // the scale.
    d.digits.erase(0, lead);
    d.scale -= static_cast<int>(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

template <class T>
DecimalDigits ShortestDigits(T value) {
    std::array<char, 64> buf{};
    const T mag = std::fabs(value);
    // Without a precision, to_chars writes the fewest digits that read back as the same T. Staying
    // in T matters: 0.1f gives just "1" here, but widened to double it would show its float error.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::scientific);
    return FromCharsText(buf.data(), r.ptr, std::signbit(value));
}

// Every digit of the binary value: a double's fraction ends after at most 1074 digits.
DecimalDigits ExactDigits(double value) {
    const double mag = std::fabs(value);
    int fractionDigits = 0;
    if (mag != 0.0) {
        int e = 0;
        const double m = std::frexp(mag, &e);
        // frexp gives m in [0.5, 1), so scaling by 2^53 makes it a whole number without loss, and
        // the value is mantissa * 2^(e - 53). A lowest set bit of 2^-n needs exactly n decimals.
        // For 0.375, m is 0.75 and e is -1; the mantissa has 51 trailing zero bits, so lowestBit
        // is -3 and three decimals are printed.
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
        const int lowestBit = e - 53 + std::countr_zero(mantissa);
        fractionDigits = lowestBit < 0 ? -lowestBit : 0;
    }
    // The largest double has 309 integer digits, so 330 leaves room for them and the point.
    std::string buf(static_cast<std::size_t>(330 + fractionDigits), '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::fixed, fractionDigits);
    return FromCharsText(buf.data(), r.ptr, std::signbit(value));
}

// Keeps `decimals` digits after the point, rounding the exact value half away from zero.
void RoundToDecimals(DecimalDigits& d, int decimals) {
    // Number of leading digits that survive. It is negative when even the first digit lies beyond
    // the first dropped place, so the result is zero. At exactly 0 the first digit still decides:
    // 0.5 with no decimals becomes 1.
    const int keep = d.scale + decimals;
    if (keep < 0) {
        d.digits.clear();
    } else if (static_cast<std::size_t>(keep) < d.digits.size()) {
        // One digit settles the rounding only because the digits are exact. The double written
        // 2.675 is really 2.67499..., so two decimals give 2.67.
        const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
        d.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // Carry past trailing nines, which become implied zeros. 9.99 to one decimal keeps
            // "99", runs out of digits and turns into "1" with scale 2, that is 10.0.
            int i = keep - 1;
            while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') --i;
            if (i < 0) {
                d.digits.assign(1, '1');
                ++d.scale;
            } else {
                d.digits.resize(static_cast<std::size_t>(i) + 1);
                ++d.digits[static_cast<std::size_t>(i)];
            }
        }
    }
    // Restores the no-trailing-zeros rule. For an empty string npos + 1 wraps to 0, which erases
    // nothing harmful.
    d.digits.erase(std::min(d.digits.size(), d.digits.find_last_not_of('0') + 1));
    if (d.digits.empty()) d.scale = 0;
}

// Positions outside the stored digits read as zero: those before them fill the gap after the
// point, those after them pad the end.
char DigitAt(const DecimalDigits& d, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < d.digits.size() ? d.digits[static_cast<std::size_t>(i)] : '0';
}

// Integer part (grouped by three when asked), then exactly `decimals` fraction digits.
std::string LayOutFixed(const DecimalDigits& d, int decimals, bool group) {
    std::string out;
    // The sign stays even when rounding has removed every digit: -0.001 at two decimals gives
    // "-0.00".
    if (d.negative) out += '-';
    const int intDigits = d.scale > 0 ? d.scale : 0;
    if (intDigits == 0) out += '0';
    for (int i = 0; i < intDigits; ++i) {
        // A comma goes in when the digits still to come are a multiple of three; i > 0 keeps it
        // from the front of "123".
        if (group && i > 0 && (intDigits - i) % 3 == 0) out += ',';
        out += DigitAt(d, i);
    }
    if (decimals > 0) {
        out += '.';
        // For 0.05 the scale is -1, so the first place reads index -1, a zero, and the second
        // reads the 5.
        for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.scale + i);
    }
    return out;
}

template <class T>
std::string FormatShortest(T value, int roundTripWidth) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const DecimalDigits d = ShortestDigits(value);
    std::string out = d.negative ? "-" : "";
    if (d.digits.empty()) return out + "0";
    const int count = static_cast<int>(d.digits.size());
    // Exponent form is for numbers too long or too small to write out. For a double 1e16 has scale
    // 17 and stays plain, while 1e17 becomes "1E+17"; 0.0001 has scale -3 and stays plain, while
    // 0.00001 becomes "1E-05".
    if (d.scale > std::max(count, roundTripWidth) || d.scale < -3) {
        out += d.digits[0];
        if (count > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        // The scale puts the point before the first digit, this form puts it after, hence one
        // less.
        const int exponent = d.scale - 1;
        out += exponent < 0 ? "E-" : "E+";
        const int mag = exponent < 0 ? -exponent : exponent;
        if (mag < 10) out += '0';
        out += std::to_string(mag);
        return out;
    }
    if (d.scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.scale), '0');
        out += d.digits;
        return out;
    }
    // DigitAt supplies the zeros that were stripped: "15" with scale 4 prints 1500.
    for (int i = 0; i < d.scale; ++i) out += DigitAt(d, i);
    if (count > d.scale) {
        out += '.';
        out.append(d.digits, static_cast<std::size_t>(d.scale));
    }
    return out;
}

std::string FormatNonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the same text, so it lives no longer than that text; all blanks give
// an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate as a negative number so that the minimum value fits.
    T acc = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const T digit = c - '0';
        // Division truncates toward zero, which makes this bound exact. For a 32-bit int, acc =
        // -214748364 may still take an 8 and reach the minimum, but a 9 moves the bound to
        // -214748363 and is refused.
        if (acc < (std::numeric_limits<T>::min() + digit) / 10) return std::nullopt;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so negating it would overflow.
        if (acc == std::numeric_limits<T>::min()) return std::nullopt;
        acc = -acc;
    }
    return acc;
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    std::string_view body = text;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (EqualsNoCase(body, "NaN")) return std::numeric_limits<T>::quiet_NaN();
    if (EqualsNoCase(body, "Infinity")) {
        const T inf = std::numeric_limits<T>::infinity();
        return negative ? -inf : inf;
    }

    // Rebuild the number in the plain form from_chars reads.
    std::string clean = negative ? "-" : "";
    std::size_t i = 0;
    bool anyDigit = false;
    bool nonZero = false;
    int order = 0;  // decimal exponent of the leading non-zero digit, before the written exponent
    for (; i < body.size(); ++i) {
        const char c = body[i];
        if (c >= '0' && c <= '9') {
            clean += c;
            anyDigit = true;
            if (c != '0') nonZero = true;
            if (nonZero) ++order;
        } else if (c == ',' && anyDigit) {
            // Only the integer part may hold commas, and only after a digit. Their spacing is not
            // checked: "1,2,3" reads as 123.
            continue;
        } else {
            break;
        }
    }
    if (i < body.size() && body[i] == '.') {
        clean += '.';
        for (++i; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
            clean += body[i];
            anyDigit = true;
            // Each zero between the point and the first non-zero digit lowers the order: 0.005
            // ends at -2, while 123.4 ends at 3.
            if (!nonZero) {
                if (body[i] != '0') nonZero = true;
                else --order;
            }
        }
    }
    if (!anyDigit) return std::nullopt;
    long long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) {
            expNegative = body[j] == '-';
            ++j;
        }
        // The cap in the loop keeps a long run of exponent digits from overflowing.
        const std::size_t start = j;
        for (; j < body.size() && body[j] >= '0' && body[j] <= '9'; ++j)
            exponent = std::min(exponent * 10 + (body[j] - '0'), 100000000LL);
        // An "e" without digits is not an exponent, and nothing else may follow the number.
        if (j == start) return std::nullopt;
        if (expNegative) exponent = -exponent;
        i = j;
    }
    if (i != body.size()) return std::nullopt;
    if (exponent != 0) clean += 'e' + std::to_string(exponent);

    T value{};
    const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // from_chars reports overflow and underflow alike and leaves value unset, so the size estimate
    // tells them apart: "1e400" gives 1 + 400 and infinity, "1e-400" gives 1 - 400 and zero.
    if (r.ec == std::errc::result_out_of_range) {
        const bool overflow = order + exponent > 0;
        const T mag = overflow ? std::numeric_limits<T>::infinity() : T(0);
        return negative ? -mag : mag;
    }
    if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) return std::nullopt;
    return value;
}

struct LocalParts {
    std::tm tm{};
    long ticks = 0;  // 100 ns units within the second
};

LocalParts ToLocal(SystemTime t) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps ticks non-negative before 1970: -0.25 s becomes second
    // -1 plus 7500000 ticks.
    const auto secs = floor<seconds>(t);
    LocalParts p;
    p.ticks = static_cast<long>(duration_cast<duration<long long, std::ratio<1, 10000000>>>(t - secs).count());
    const std::time_t tt = system_clock::to_time_t(time_point_cast<system_clock::duration>(secs));
    localtime_r(&tt, &p.tm);
    return p;
}

// Zeros go in front of the whole text, sign included, so a value that may be negative should be
// passed as a magnitude. Longer numbers are not cut.
void AppendPadded(std::string& out, long long v, int width) {
    std::array<char, 24> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    const int len = static_cast<int>(r.ptr - buf.data());
    for (int i = len; i < width; ++i) out += '0';
    out.append(buf.data(), r.ptr);
}

std::string DateTimeText(const std::tm& tm, char separator) {
    std::string out;
    // tm_year counts from 1900 and tm_mon from 0.
    AppendPadded(out, tm.tm_year + 1900LL, 4);
    out += '-';
    AppendPadded(out, tm.tm_mon + 1, 2);
    out += '-';
    AppendPadded(out, tm.tm_mday, 2);
    out += separator;
    AppendPadded(out, tm.tm_hour, 2);
    out += ':';
    AppendPadded(out, tm.tm_min, 2);
    out += ':';
    AppendPadded(out, tm.tm_sec, 2);
    return out;
}

// Reads exactly `n` digits at `pos`.
bool ReadDigits(std::string_view s, std::size_t& pos, std::size_t n, int& out) {
    // pos and out change only on success.
    if (pos + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    pos += n;
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::string FormatBool(bool value) { return value ? "True" : "False"; }

// 9 digits here, and 17 for a double, are enough to tell any two values apart; FormatShortest uses
// the number only to choose between plain and exponent form.
std::string FormatFloat(float value) { return FormatShortest(value, 9); }

std::string FormatDouble(double value) { return FormatShortest(value, 17); }

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return FormatNonFinite(value);
    decimals = std::clamp(decimals, 0, 99);
    DecimalDigits d = ExactDigits(value);
    RoundToDecimals(d, decimals);
    return LayOutFixed(d, decimals, false);
}

std::string FormatPercent(double value, int decimals) {
    if (!std::isfinite(value)) return FormatNonFinite(value);
    decimals = std::clamp(decimals, 0, 99);
    DecimalDigits d = ExactDigits(value);
    // Times 100 by moving the point, so no binary rounding creeps in.
    if (!d.digits.empty()) d.scale += 2;
    // The shift comes before rounding, so decimals counts places of the percentage: 0.125 with one
    // decimal gives "12.5%".
    RoundToDecimals(d, decimals);
    return LayOutFixed(d, decimals, true) + "%";
}

std::string FormatInt(std::int64_t value) {
    std::array<char, 24> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), r.ptr);
}

std::string FormatLocalTime(SystemTime t) { return DateTimeText(ToLocal(t).tm, ' '); }

std::string FormatLocalTimeMilliseconds(SystemTime t) {
    const LocalParts p = ToLocal(t);
    std::string out = DateTimeText(p.tm, ' ');
    out += '.';
    // Dividing truncates, so 0.9999 s shows as .999 and cannot spill into the next second.
    AppendPadded(out, p.ticks / 10000, 3);
    return out;
}

std::string FormatRoundTripLocalTime(SystemTime t) {
    const LocalParts p = ToLocal(t);
    std::string out = DateTimeText(p.tm, 'T');
    out += '.';
    AppendPadded(out, p.ticks, 7);
    // tm_gmtoff is in seconds east of UTC. The sign is written once and the rest uses the
    // magnitude, so -210 minutes prints as "-03:30".
    long offsetMinutes = p.tm.tm_gmtoff / 60;
    out += offsetMinutes < 0 ? '-' : '+';
    if (offsetMinutes < 0) offsetMinutes = -offsetMinutes;
    AppendPadded(out, offsetMinutes / 60, 2);
    out += ':';
    AppendPadded(out, offsetMinutes % 60, 2);
    return out;
}

// Reads the layout FormatRoundTripLocalTime writes, and also allows a missing fraction, one of
// fewer digits, a "Z", or no zone at all.
std::optional<SystemTime> ParseRoundTripLocalTime(std::string_view s) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (!ReadDigits(s, pos, 4, y) || !Expect(s, pos, '-') || !ReadDigits(s, pos, 2, mo) || !Expect(s, pos, '-') ||
        !ReadDigits(s, pos, 2, d) || !Expect(s, pos, 'T') || !ReadDigits(s, pos, 2, h) || !Expect(s, pos, ':') ||
        !ReadDigits(s, pos, 2, mi) || !Expect(s, pos, ':') || !ReadDigits(s, pos, 2, se))
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // date.ok() catches days that do not exist, such as February 30.
    if (!date.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    // The clock counts nanoseconds in 64 bits: about 1678..2262. Refuse what it cannot hold.
    if (y < 1700 || y > 2200) return std::nullopt;

    long long ticks = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int n = 0;
        // Up to eight digits are read, one more than allowed, so that an overlong fraction is
        // noticed and refused.
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n < 8) {
            ticks = ticks * 10 + (s[pos] - '0');
            ++pos;
            ++n;
        }
        if (n == 0 || n > 7) return std::nullopt;
        // Pads to seven places: ".5" becomes 5000000 ticks.
        for (; n < 7; ++n) ticks *= 10;
    }
    const auto fraction = duration_cast<system_clock::duration>(duration<long long, std::ratio<1, 10000000>>(ticks));

    if (pos == s.size()) {
        // No zone: the local wall clock, with the zone's rules deciding summer time.
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = se;
        // A negative flag asks mktime to work out summer time itself.
        tm.tm_isdst = -1;
        const std::time_t tt = std::mktime(&tm);
        if (tt == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31)) {
            return std::nullopt;
        }
        return system_clock::from_time_t(tt) + fraction;
    }
    int offsetSeconds = 0;
    if (s[pos] == 'Z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        const int sign = s[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!ReadDigits(s, pos, 2, oh) || !Expect(s, pos, ':') || !ReadDigits(s, pos, 2, om) || oh > 14 || om > 59)
            return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    // The fields are read as if they were UTC, then the offset is taken away: 12:00 at +02:00 is
    // 10:00 UTC.
    const sys_seconds wall = sys_days{date} + hours{h} + minutes{mi} + seconds{se};
    return time_point_cast<system_clock::duration>(wall - seconds{offsetSeconds}) + fraction;
}

std::optional<int> ParseInt(std::string_view text) { return ParseInteger<int>(text); }
std::optional<std::int64_t> ParseLong(std::string_view text) { return ParseInteger<std::int64_t>(text); }
// Parsed directly as float, so the text is rounded once and not a second time by way of double.
std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }

}  // namespace vuvad
