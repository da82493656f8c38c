/*
 * Checks how records that describe their own fields are turned into JSON and read back. Inner and
 * Outer pass key names and member pointers to a builder in Describe, and this one description
 * serves both directions. The tests fix the written text, the treatment of absent and null keys,
 * the wording of errors and what a failed read leaves in the record.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/serial/JsonRecord.h"

namespace {

// The gap lets the tests see that Cross is written as its value 3 and not as its position 1.
enum class Mood { Calm = 0, Cross = 3 };

struct Inner {
    std::string label;
    int count = 0;
    // B needs a Field(name, member pointer) whose result takes the next Field call. The order of
    // the calls sets the order of the keys.
    template <class B>
    static void Describe(B& t) {
        t.Field("label", &Inner::label).Field("count", &Inner::count);
    }
};

// Fields declared in an order that is not alphabetical, so the key order shows.
struct Outer {
    bool zeta = false;
    std::string alpha = "default";
    float ratio = 0;
    double precise = 0;
    Mood mood = Mood::Calm;
    std::vector<std::string> names;
    std::vector<Inner> inners;
    std::map<std::string, Inner> byName;
    std::optional<Inner> maybe;
    std::int64_t ticks = 0;
    template <class B>
    static void Describe(B& t) {
        t.Field("zeta", &Outer::zeta)
            .Field("alpha", &Outer::alpha)
            .Field("ratio", &Outer::ratio)
            .Field("precise", &Outer::precise)
            .Field("mood", &Outer::mood)
            .Field("names", &Outer::names)
            .Field("inners", &Outer::inners)
            .Field("byName", &Outer::byName)
            .Field("maybe", &Outer::maybe)
            .Field("ticks", &Outer::ticks);
    }
};

TEST(JsonRecord, WritesKeysInFieldOrderWithShortestFloats) {
    Outer o;
    o.zeta = true;
    o.alpha = "北京";
    // Widened to double, 0.935f would print as 0.9350000023841858. The expected text has the
    // shortest digits that still give the same float.
    o.ratio = 0.935f;
    o.precise = 0.1;
    o.mood = Mood::Cross;
    o.names = {"a", "b"};
    o.inners = {{"x", 1}};
    o.byName["k"] = {"y", 2};
    o.ticks = 638000000000000000;
    // maybe was never set, yet its key appears, with null.
    EXPECT_EQ(vuvad::WriteJson(o),
              R"({"zeta":true,"alpha":"北京","ratio":0.935,"precise":0.1,"mood":3,"names":["a","b"],)"
              R"("inners":[{"label":"x","count":1}],"byName":{"k":{"label":"y","count":2}},"maybe":null,)"
              R"("ticks":638000000000000000})");
}

TEST(JsonRecord, RoundTripsEveryKind) {
    Outer o;
    o.alpha = "with \"quotes\" and \\ and\nnewline";
    // A third has no exact decimal form, so equality needs enough digits, up to nine for a float.
    // The -1e300 below lies outside float's range and would be lost if doubles passed through one.
    o.ratio = 1.0f / 3.0f;
    o.precise = -1e300;
    o.mood = Mood::Cross;
    o.inners = {{"x", -5}, {"", 0}};
    o.byName["z"] = {"q", 9};
    o.maybe = Inner{"m", 7};
    o.ticks = -42;
    Outer back;
    std::string error;
    ASSERT_TRUE(vuvad::ReadJsonText(vuvad::WriteJson(o), back, &error)) << error;
    EXPECT_EQ(back.alpha, o.alpha);
    EXPECT_EQ(back.ratio, o.ratio);
    EXPECT_EQ(back.precise, o.precise);
    EXPECT_EQ(back.mood, Mood::Cross);
    ASSERT_EQ(back.inners.size(), 2u);
    EXPECT_EQ(back.inners[0].count, -5);
    EXPECT_EQ(back.byName.at("z").label, "q");
    ASSERT_TRUE(back.maybe.has_value());
    EXPECT_EQ(back.maybe->count, 7);
    EXPECT_EQ(back.ticks, -42);
}

TEST(JsonRecord, BrokenUtf8IsReplacedNotFatal) {
    Inner i{std::string("ab\xff\xfe"), 1};
    std::string text = vuvad::WriteJson(i);
    // 0xff and 0xfe can't occur in UTF-8. Each becomes its own U+FFFD, the bytes EF BF BD, so two
    // bad bytes turn into six.
    EXPECT_EQ(text, "{\"label\":\"ab\xEF\xBF\xBD\xEF\xBF\xBD\",\"count\":1}");
    Inner back;
    EXPECT_TRUE(vuvad::ReadJsonText(text, back));
}

TEST(JsonRecord, NonFiniteFloatsAreNullAndReadBackAsNaN) {
    Outer o;
    // JSON has no infinity. It is written as null and null reads as NaN, so a round trip loses the
    // sign and the kind of the value.
    o.ratio = std::numeric_limits<float>::infinity();
    auto j = vuvad::ToJson(o);
    EXPECT_TRUE(j["ratio"].is_null());
    Outer back;
    ASSERT_TRUE(vuvad::ReadJsonText(vuvad::WriteJson(o), back));
    EXPECT_TRUE(std::isnan(back.ratio));
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreSkipped) {
    Outer back;
    // A null differs from a missing key: alpha becomes "" and not its default, while the absent
    // mood stays Calm. The integer 2 is accepted for a float.
    ASSERT_TRUE(vuvad::ReadJsonText(R"({"ratio": 2, "unknown": {"deep": [1, 2]}, "names": null, "alpha": null})", back));
    EXPECT_EQ(back.ratio, 2.0f);
    EXPECT_EQ(back.alpha, "");
    EXPECT_TRUE(back.names.empty());
    EXPECT_EQ(back.mood, Mood::Calm);
}

TEST(JsonRecord, FailedReadsNameThePathAndLeaveTheRecordAlone) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Paths join keys and array indexes with slashes, so inners/1/count is the second element; a
    // fault at the root has no path. 4294967296 is 2^32, which would narrow to 0 in a 32-bit int,
    // so it must be refused and not cut down.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"alpha\": \"x\"} trailing", "not valid JSON"},
        {"[1]", "expected an object, got an array"},
        {R"({"zeta": 1})", "zeta: expected a boolean, got an integer"},
        {R"({"inners": [{"count": 1}, {"count": "2"}]})", "inners/1/count: expected an integer in range, got a string"},
        {R"({"inners": [{"count": 1.5}]})", "inners/0/count: expected an integer in range, got a number"},
        {R"({"inners": [{"count": 4294967296}]})", "inners/0/count: expected an integer in range, got an integer"},
        {R"({"byName": {"k": {"label": 3}}})", "byName/k/label: expected a string, got an integer"},
        {R"({"names": "a"})", "names: expected an array, got a string"},
        {R"({"maybe": []})", "maybe: expected an object, got an array"},
    };
    for (const auto& c : cases) {
        Outer record;
        // Not the default value, so a record reset to defaults would show. The case with trailing
        // text sets alpha to "x", which must not get through either.
        record.alpha = "kept";
        std::string error;
        EXPECT_FALSE(vuvad::ReadJsonText(c.text, record, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(record.alpha, "kept") << c.text;
    }
}

TEST(JsonRecord, DeepNestingIsRefusedQuietly) {
    // A parser that recursed for each bracket could exhaust the stack, so returning at all is part
    // of the test. The second text is balanced, well-formed JSON and must be refused as well.
    std::string deep(50000, '[');
    Outer record;
    EXPECT_FALSE(vuvad::ReadJsonText(deep, record));
    std::string closed = std::string(50000, '[') + std::string(50000, ']');
    EXPECT_FALSE(vuvad::ReadJsonText(closed, record));
}

}  // namespace
