#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/geo/JSONHelper.h"
#include "tests/game/geo/GeoTestSupport.h"

namespace game::geo {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Entries(const std::string& json) { return JSONHelper::ParseSimpleJSON(json).entries(); }

TEST(JSONHelperTest, ReadsRecordedAnswersFlatAndInKeyOrder) {
    const FlatJsonMap db = JSONHelper::ParseSimpleJSON(test::Sample("geolocation-db_Singapore_ihmily.json"));
    EXPECT_EQ(db.entries(), (Pairs{{"country_code", "SG"},
                                   {"country_name", "Singapore"},
                                   {"city", "Singapore"},
                                   {"postal", "null"},
                                   {"latitude", "1.2931"},
                                   {"longitude", "103.8558"},
                                   {"IPv4", "121.8.215.106"},
                                   // white space goes everywhere, also inside values
                                   {"state", "CentralSingaporeCommunityDevelopmentCouncil"}}));

    const FlatJsonMap ipApi = JSONHelper::ParseSimpleJSON(test::Sample("ip-api_zh-CN_Guangzhou_ihmily.json"));
    EXPECT_EQ(*ipApi.Find("city"), "广州市");
    EXPECT_EQ(*ipApi.Find("regionName"), "广东");
    EXPECT_EQ(*ipApi.Find("zip"), "");
    EXPECT_EQ(*ipApi.Find("as"), "AS4134CHINANET-BACKBONE");

    // Nested objects are one value each; nothing inside them becomes a key.
    const FlatJsonMap nested = JSONHelper::ParseSimpleJSON(test::Sample("ipinfo_widget-demo_Shenzhen_nested_ihmily.json"));
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested.entries()[0], (std::pair<std::string, std::string>{"input", "121.8.215.106"}));
    EXPECT_EQ(nested.entries()[1].first, "data");
    EXPECT_TRUE(nested.entries()[1].second.starts_with("{\"ip\":\"121.8.215.106\",\"city\":\"Shenzhen\""));
    EXPECT_EQ(nested.Find("city"), nullptr);
}

TEST(JSONHelperTest, ReadsOddBodiesTheWayTheServicesNeedIt) {
    struct Case {
        const char* what;
        std::string json;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"only blanks", " \n\t ", {}},
        {"key=value fallback", "city=Beijing, region = Beijing ,junk,a=b=c", {{"city", "Beijing"}, {"region", "Beijing"}}},
        {"first value of a key wins", R"({"city":"A","city":"B"})", {{"city", "A"}}},
        {"arrays stay whole", R"({"a":[1,{"b":2}],"c":"d"})", {{"a", "[1,{\"b\":2}]"}, {"c", "d"}}},
        {"commas inside quotes", R"({"org":"A, B","x":1})", {{"org", "A,B"}, {"x", "1"}}},
        {"escaped quote keeps the string open", R"({"a":"x\",y","b":"z"})", {{"a", "x\\\",y"}, {"b", "z"}}},
        {"escapes are not decoded", R"({"city":"\u5317\u4eac","u":"http:\/\/x"})",
         {{"city", "\\u5317\\u4eac"}, {"u", "http:\\/\\/x"}}},
        {"literals stay text", R"({"n":null,"t":true,"f":1.5e3})", {{"n", "null"}, {"t", "true"}, {"f", "1.5e3"}}},
        {"single quotes", "{'city':'Xi'an'}", {{"city", "Xi'an"}}},
        {"pairs without a key are dropped", R"({:"x","y","z":1,})", {{"z", "1"}}},
        {"quotes pair up across a comma", R"({"a":","b":"c"})", {{"a", ",\"b\":\"c"}}},
        {"a lone quote is an empty text", R"({"b":1,"a":"})", {{"b", "1"}, {"a", ""}}},
        {"colon at the start of a value", R"({"t":"12:30"})", {{"t", "12:30"}}},
        {"unicode blanks go too", "{\"city\":\"Bei\u3000Jing\u00a0\"}", {{"city", "BeiJing"}}},
        {"no closing brace reads as pairs", R"({"city":"x")", {}},
        {"unbalanced closers", R"({"a":"1"]],"b":"2"})", {{"a", "1\"]],\"b\":\"2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Entries(c.json), c.expected);
    }
}

TEST(JSONHelperTest, UnquoteTrimsAndStripsOneMatchingPair) {
    EXPECT_EQ(JSONHelper::Unquote("  \"a b\"  "), "a b");
    EXPECT_EQ(JSONHelper::Unquote("'a'"), "a");
    EXPECT_EQ(JSONHelper::Unquote("\"a'"), "\"a'");
    EXPECT_EQ(JSONHelper::Unquote("\"\"x\"\""), "\"x\"");
    EXPECT_EQ(JSONHelper::Unquote("\""), "");
    EXPECT_EQ(JSONHelper::Unquote("42"), "42");
}

TEST(JSONHelperTest, GetValuePrefersAnExactKeyThenTheFirstKeyEqualIgnoringCase) {
    const FlatJsonMap map = JSONHelper::ParseSimpleJSON(R"({"City":"upper","CITY":"shout","region":"r","IP":"1"})");
    EXPECT_EQ(JSONHelper::GetValue(map, {"city"}), "upper");
    EXPECT_EQ(JSONHelper::GetValue(map, {"CITY"}), "shout");
    // Keys are tried in order: a case-insensitive hit on the first key beats an exact second key.
    EXPECT_EQ(JSONHelper::GetValue(map, {"Region", "IP"}), "r");
    EXPECT_EQ(JSONHelper::GetValue(map, {"missing", "ip"}), "1");
    EXPECT_EQ(JSONHelper::GetValue(map, {"missing"}), std::nullopt);
    EXPECT_EQ(JSONHelper::GetValue(FlatJsonMap(), {"city"}), std::nullopt);
}

TEST(JSONHelperTest, NeverLogsOnOrdinaryInput) {
    vuvad::LogCapture log;
    JSONHelper::ParseSimpleJSON(R"({"a":"\",,,{{{[[[)");
    JSONHelper::ParseSimpleJSON(std::string(100000, '{'));
    EXPECT_EQ(log.CountAt(vuvad::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace game::geo
