/*
 * Pins the exact text the number and time formatters produce, and which text the matching parsers
 * accept. Most tests walk a table of inputs with expected strings or optionals, so a new rule
 * usually means a new row. The last groups format a value and parse it back, which ties the two
 * halves together. The local-time tests change the TZ variable of the whole process and restore it
 * afterwards, so they must not overlap with other code that reads the zone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "engine/math/NumberFormat.h"

namespace vuvad {
namespace {

constexpr float kFloatInf = std::numeric_limits<float>::infinity();

TEST(NumberFormat, Bools) {
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
}

// Plain notation runs from 0.0001 up to 100000000, and beyond that at either end the text switches
// to an exponent of at least two digits. 123456789.0f is stored as 123456792; the shortest digits
// that identify it are 12345679, and a zero fills the last place to give 123456790.
TEST(NumberFormat, FloatsPrintShortest) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {3.0f, "3"}, {0.1f, "0.1"}, {-2.5f, "-2.5"}, {1.0f / 3.0f, "0.33333334"}, {100.0f, "100"},
        {-60.0f, "-60"}, {0.0f, "0"}, {-0.0f, "-0"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"},
        {1.5e-7f, "1.5E-07"}, {123456789.0f, "123456790"}, {100000000.0f, "100000000"}, {1e9f, "1E+09"},
        {1e20f, "1E+20"}, {3.4028235e38f, "3.4028235E+38"}, {16777216.0f, "16777216"}, {1.1e-44f, "1.1E-44"},
        {std::nanf(""), "NaN"}, {kFloatInf, "Infinity"}, {-kFloatInf, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.v), c.text);
}

// Doubles stay in plain notation longer than floats, up to 1e16. The 0.1f row is widened to double
// before the call, so the float's own rounding error shows up as 0.10000000149011612.
TEST(NumberFormat, DoublesPrintShortest) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"}, {0.1f, "0.10000000149011612"}, {1e16, "10000000000000000"},
        {1e17, "1E+17"}, {123456789012345678.0, "1.2345678901234568E+17"}, {2.5e-5, "2.5E-05"}, {-1234.5, "-1234.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.v), c.text);
}

// Rounding looks at the stored binary value, not at the decimal literal in the source. A carry may
// add a digit (9.9951 gives 10.00), and a negative value that rounds to zero keeps its sign
// (-0.001 gives -0.00). No thousands separators are written.
TEST(NumberFormat, FixedRoundsTheExactValueHalfAwayFromZero) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {1.0, 2, "1.00"}, {3.14159, 2, "3.14"}, {2.675, 2, "2.67"},  // stored just below 2.675
        {1.005, 2, "1.00"}, {0.125, 2, "0.13"},                      // an exact half goes away from zero
        {-0.125, 2, "-0.13"}, {2.5, 0, "3"}, {-2.5, 0, "-3"}, {0.5, 0, "1"}, {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"}, {99.96, 1, "100.0"}, {-3.75, 1, "-3.8"}, {0.04, 1, "0.0"}, {-0.001, 2, "-0.00"},
        {1234567.891, 1, "1234567.9"}, {1e20, 2, "100000000000000000000.00"}, {0.1f, 9, "0.100000001"},
        {std::nan(""), 2, "NaN"}, {-INFINITY, 1, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.text) << c.v << " F" << c.decimals;
}

// The scaling by 100 must not round first: 0.995 * 100 in double arithmetic gives exactly 99.5,
// which would print 100%. Unlike the fixed format, percents group thousands, so 12.345 becomes
// 1234.5 and then 1,235%.
TEST(NumberFormat, Percent) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {0.47, 0, "47%"}, {0.0, 0, "0%"}, {1.0, 0, "100%"}, {0.125, 0, "13%"}, {0.005, 0, "1%"}, {0.994, 0, "99%"},
        {0.995, 0, "99%"},  // stored as 0.99499999...
        {0.9951, 0, "100%"}, {-0.5, 0, "-50%"}, {0.12345, 1, "12.3%"}, {12.345, 0, "1,235%"}, {0.85f, 0, "85%"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPercent(c.v, c.decimals), c.text) << c.v << " P" << c.decimals;
}

TEST(NumberFormat, Ints) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-2048), "-2048");
    // The smallest value has no positive counterpart in 64 bits, so a formatter that negates first
    // would overflow here.
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// Blanks around the number, one sign and leading zeros are accepted. Separators, a decimal point
// or leftover characters reject the whole text, and a value outside the type is refused rather
// than clamped.
TEST(NumberFormat, ParseInt) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"42", 42}, {" -17\t", -17}, {"+8", 8}, {"007", 7}, {"-0", 0}, {"2147483647", 2147483647},
        {"-2147483648", INT_MIN}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt},
        {"1.0", std::nullopt}, {"1,000", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
        {"--1", std::nullopt}, {"0x10", std::nullopt},
    };
    // Comparing optionals keeps a rejected text apart from a parsed zero, as in the "-0" row.
    for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(ParseLong("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseLong("9223372036854775808"), std::nullopt);
}

// Range errors differ from the integer parser: too large becomes infinity and too small becomes
// zero. Commas may stand between digits before the point, whatever the grouping, but not in front
// of the first digit or after the point.
TEST(NumberFormat, ParseFloat) {
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"0.1", 0.1f}, {" 2.5 ", 2.5f}, {"-3", -3.0f}, {"+4.", 4.0f}, {".5", 0.5f}, {"1e3", 1000.0f},
        {"1.5E-2", 0.015f}, {"1,000.25", 1000.25f}, {"1,0,0", 100.0f}, {"3.4e39", kFloatInf},
        {"-1e400", -kFloatInf}, {"1e-50", 0.0f}, {"Infinity", kFloatInf}, {" -infinity", -kFloatInf},
        {".", std::nullopt}, {"", std::nullopt}, {"1e", std::nullopt}, {"1e+", std::nullopt},
        {",5", std::nullopt}, {"1.2.3", std::nullopt}, {"5,5.5,5", std::nullopt}, {"abc", std::nullopt},
        {"1.5f", std::nullopt}, {"0x1p3", std::nullopt}, {"inf", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << "'" << c.text << "'";
    // NaN is unequal to itself, so a table row could not check it.
    EXPECT_TRUE(std::isnan(ParseFloat("NaN").value()));
    // -0 equals 0 under ==, so only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(ParseFloat("-0").value()));
    EXPECT_EQ(ParseDouble("0.30000000000000004"), 0.1 + 0.2);
}

// The comparison is exact, with no tolerance. The values include the largest finite float and
// double, subnormals such as 5e-324, and 16777217.0f, which is already rounded to 16777216 when
// stored.
TEST(NumberFormat, ShortestTextReadsBack) {
    for (float f : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.1e-44f, -7.25e-5f, 16777217.0f, 123456.789f}) {
        EXPECT_EQ(ParseFloat(FormatFloat(f)), f) << FormatFloat(f);
    }
    for (double d : {0.1 + 0.2, 1e-300, 5e-324, 1.7976931348623157e308, -123.456}) {
        EXPECT_EQ(ParseDouble(FormatDouble(d)), d) << FormatDouble(d);
    }
}

// Runs the body with the local zone set to a POSIX rule, then puts the old one back.
class LocalZone : public ::testing::Test {
protected:
    void SetZone(const char* tz) {
        setenv("TZ", tz, 1);
        // The C library may keep using the previous zone until tzset reads the variable again.
        tzset();
    }
    void SetUp() override {
        // The text is copied because a later setenv may invalidate the pointer from getenv.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        hadZone_ = std::getenv("TZ") != nullptr;
    }
    void TearDown() override {
        if (hadZone_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadZone_ = false;
};

// Builds an instant from UTC calendar fields. The ticks are units of 100 ns, so 5000000 is half a
// second, matching the seven fraction digits of the round-trip text.
SystemTime Utc(int y, unsigned mo, unsigned d, int h, int mi, int s, long long ticks = 0) {
    using namespace std::chrono;
    const auto wall = sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
    return time_point_cast<system_clock::duration>(wall) +
           duration_cast<system_clock::duration>(duration<long long, std::ratio<1, 10000000>>(ticks));
}

TEST_F(LocalZone, FormatsLocalTimes) {
    // POSIX counts offsets westward, so CST-8 is eight hours ahead of UTC. 19:04:05 on 29 February
    // therefore becomes 03:04:05 on 1 March.
    SetZone("CST-8");
    const SystemTime t = Utc(2024, 2, 29, 19, 4, 5, 1234567);
    EXPECT_EQ(FormatLocalTime(t), "2024-03-01 03:04:05");
    EXPECT_EQ(FormatLocalTimeMilliseconds(t), "2024-03-01 03:04:05.123");
    EXPECT_EQ(FormatRoundTripLocalTime(t), "2024-03-01T03:04:05.1234567+08:00");
    // Summer time changes the offset.
    SetZone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(FormatRoundTripLocalTime(Utc(2024, 1, 15, 12, 0, 0)), "2024-01-15T07:00:00.0000000-05:00");
    EXPECT_EQ(FormatRoundTripLocalTime(Utc(2024, 7, 15, 12, 0, 0)), "2024-07-15T08:00:00.0000000-04:00");
    // Before 1970 the fraction still counts forward from the whole second.
    SetZone("UTC0");
    // The instant lies half a second before the epoch, so division towards zero would give second
    // 0 and a negative fraction.
    EXPECT_EQ(FormatRoundTripLocalTime(Utc(1969, 12, 31, 23, 59, 59, 5000000)), "1969-12-31T23:59:59.5000000+00:00");
}

TEST_F(LocalZone, RoundTripTimesParseBack) {
    SetZone("EST5EDT,M3.2.0,M11.1.0");
    // The 2001 instant is 03:30 local time, half an hour after this rule moves the clocks forward
    // on the second Sunday of March.
    for (SystemTime t : {Utc(2024, 1, 15, 12, 0, 0, 1), Utc(2024, 7, 15, 23, 59, 59, 9999999), Utc(2001, 3, 11, 7, 30, 0)}) {
        EXPECT_EQ(ParseRoundTripLocalTime(FormatRoundTripLocalTime(t)), t) << FormatRoundTripLocalTime(t);
    }
    EXPECT_EQ(ParseRoundTripLocalTime("2024-07-15T12:00:00Z"), Utc(2024, 7, 15, 12, 0, 0));
    // An explicit offset overrides the local zone: 12:00 at +05:30 is 06:30 UTC.
    EXPECT_EQ(ParseRoundTripLocalTime("2024-07-15T12:00:00.5+05:30"), Utc(2024, 7, 15, 6, 30, 0, 5000000));
    // Without a zone it is local wall-clock time.
    EXPECT_EQ(ParseRoundTripLocalTime("2024-07-15T08:00:00"), Utc(2024, 7, 15, 12, 0, 0));
    EXPECT_EQ(ParseRoundTripLocalTime("2024-01-15T07:00:00"), Utc(2024, 1, 15, 12, 0, 0));
}

TEST(NumberFormat, BadRoundTripTimesAreRejected) {
    // Rows cover impossible dates and times, wrong separators, a missing or eight-digit fraction
    // and trailing characters. The last two are well formed but still refused: a 64-bit nanosecond
    // clock reaches only about 292 years either side of 1970.
    for (const char* bad : {"", "2024-02-30T00:00:00Z", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
                            "2024-01-01T24:00:00Z", "2024-01-01T00:60:00Z", "2024-01-01T00:00:60Z",
                            "2024-01-01 00:00:00Z", "2024-1-01T00:00:00Z", "2024-01-01T00:00:00.Z",
                            "2024-01-01T00:00:00.12345678Z", "2024-01-01T00:00:00+0800", "2024-01-01T00:00:00Zjunk",
                            "2024-01-01T00:00:00+08:00 ", "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
        EXPECT_EQ(ParseRoundTripLocalTime(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace vuvad
