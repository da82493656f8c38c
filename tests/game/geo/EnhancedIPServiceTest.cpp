#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/geo/EnhancedAnswers.h"
#include "game/geo/EnhancedIPService.h"
#include "tests/game/geo/ValidatorTestSupport.h"

namespace game::geo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using vuvad::LogLevel;
using vuvad::Preferences;
using vuvad::StandInAnswer;
using Strategy = EnhancedIPService::BlockingStrategy;
using Fields = std::map<std::string, std::string>;

// The maps are compared whole, so an extra key fails a check just as a missing one does. That pins
// which fields come out under each parser name.
TEST(EnhancedReaders, ReadRecordedAnswers) {
    using validator_test::Sample;
    // Under this parser name nine fields come out, countryCode among them.
    EXPECT_EQ(EnhancedAnswers::ReadAnswer("IP-API", Sample("ip-api_zh-CN_Guangzhou_ihmily.json")),
              (Fields{{"ip", "121.8.215.106"}, {"city", "广州市"}, {"region", "广东"}, {"country", "中国"},
                      {"countryCode", "CN"}, {"latitude", "23.1181"}, {"longitude", "113.2539"},
                      {"timezone", "Asia/Shanghai"}, {"isp", "Chinanet"}}));
    // The same address gives eight fields here: there is no countryCode entry, and the names stay
    // in English.
    EXPECT_EQ(EnhancedAnswers::ReadAnswer("IPAPICo", Sample("ipapi-co_Guangzhou_ihmily.json")),
              (Fields{{"ip", "121.8.215.106"}, {"city", "Guangzhou"}, {"region", "Guangdong"}, {"country", "China"},
                      {"latitude", "23.1181"}, {"longitude", "113.2539"}, {"timezone", "Asia/Shanghai"},
                      {"isp", "Chinanet"}}));
    // A null region is no region; a quoted latitude is read as a number.
    auto hk = EnhancedAnswers::ReadAnswer("IPAPICo", Sample("ipapi-co_HongKong_region-null_ihmily.json"));
    // Absence is checked rather than emptiness, because an empty region and a missing one lead to
    // different results when blocking is applied.
    EXPECT_FALSE(hk.contains("region"));
    // The subscript creates an empty entry when latitude is missing, so a lost field shows up as a
    // mismatch with "27.5" and not as an exception.
    EXPECT_EQ(EnhancedAnswers::ReadAnswer("IPAPICo", Sample("freegeoip_74.200.247.60_strings_geocoder.json"))["latitude"],
              "27.5");
    // The parser name "Other" yields four fields and no coordinates, timezone or isp.
    EXPECT_EQ(EnhancedAnswers::ReadAnswer("Other", Sample("ip-sb_geoip_Guangzhou_ihmily.json")),
              (Fields{{"ip", "121.8.215.106"}, {"city", "Guangzhou"}, {"region", "Guangdong"}, {"country", "China"}}));
    // Capitalised keys are accepted, Province fills region, and the spaces around the city are
    // trimmed.
    EXPECT_EQ(EnhancedAnswers::ReadAnswer("Other", R"({"IP":"1.1.1.1","City":" 上海 ","Province":"上海"})"),
              (Fields{{"ip", "1.1.1.1"}, {"city", "上海"}, {"region", "上海"}}));
    // Text that is not JSON gives an empty map instead of throwing.
    EXPECT_TRUE(EnhancedAnswers::ReadAnswer("IP-API", "<html>not json</html>").empty());
}

// Longer suffixes have to be tried before the shorter ones they end with, and removal stops after
// one match.
TEST(EnhancedReaders, SuffixRemovalTakesOneSuffix) {
    EXPECT_EQ(EnhancedAnswers::RemoveCitySuffix("广州市"), "广州");
    // Taking off 州 alone would leave 延边自治, so 自治州 must go as a unit.
    EXPECT_EQ(EnhancedAnswers::RemoveCitySuffix("延边自治州"), "延边");
    // 区 comes off and 市 stays; a second pass would leave an empty name.
    EXPECT_EQ(EnhancedAnswers::RemoveCitySuffix("市区"), "市");
    // Matching 区 first would leave 香港特别行政.
    EXPECT_EQ(EnhancedAnswers::RemoveCitySuffix("香港特别行政区"), "香港");
    EXPECT_EQ(EnhancedAnswers::RemoveCitySuffix("Shanghai"), "Shanghai");
    EXPECT_EQ(EnhancedAnswers::RemoveCitySuffix(""), "");
}

// Handlers set up in Make write to the two vectors below, so a test reads the outcome of a lookup
// there and not from a return value.
class EnhancedTest : public validator_test::ValidatorFixture {
protected:
    // The tests rely on the built-in order: index 0 logs as IP-API and is asked first, index 1
    // logs as IPAPICo.
    EnhancedIPService* Make() {
        auto* s = Add<EnhancedIPService>();
        s->apiProviders = EnhancedIPService::BuiltInProviders();
        s->apiProviders[0].url = server.Url("/ip-api/json/?fields=country,city,query&lang=zh-CN");
        s->apiProviders[1].url = server.Url("/ipapi/json/");
        s->OnLocationReceived.Add([this](const EnhancedIPService::LocationData& d) { received.push_back(d); });
        s->OnLocationFailed.Add([this](const std::string& e) { failed.push_back(e); });
        return s;
    }
    // False means the lookup was still running when the time ran out. A lookup that failed also
    // ends and gives true, so callers must check received or failed as well.
    bool Run(EnhancedIPService* s, double maxSeconds = 10) {
        s->GetLocation();
        return RunUntil([s] { return !s->isLookingUp(); }, maxSeconds);
    }
    // City and region go into the JSON unescaped, so they must not contain quotes or backslashes.
    // The longitude is negative so that a lost sign would be noticed.
    static std::string IpApi(const std::string& city, const std::string& region) {
        return R"({"query":"1.2.3.4","country":"中国","countryCode":"CN","regionName":")" + region + R"(","city":")" +
               city + R"(","lat":23.1,"lon":-113.5,"timezone":"Asia/Shanghai","isp":"Chinanet"})";
    }

    // Both vectors keep growing over several lookups in one test, so their sizes count outcomes
    // since the test began.
    std::vector<EnhancedIPService::LocationData> received;
    std::vector<std::string> failed;
};

// Follows one answer through to the end: 广州市 loses its suffix, 广州 matches the block list, and the
// region 广东 takes the place of the city in the event, the report and the preferences.
TEST_F(EnhancedTest, BlockedCityIsHiddenBehindItsProvinceAndSaved) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("广州市", "广东")));
    auto* s = Make();
    ASSERT_TRUE(Run(s));
    ASSERT_EQ(received.size(), 1u);
    const auto& d = received[0];
    EXPECT_TRUE(d.isBlocked);
    EXPECT_EQ(d.city, "广东");
    EXPECT_EQ(d.displayText, "广东");
    // The original fields keep the text as received, suffix included, although the city itself has
    // been replaced.
    EXPECT_EQ(d.originalCity, "广州市");
    EXPECT_EQ(d.originalProvince, "广东");
    EXPECT_EQ(d.ip, "1.2.3.4");
    EXPECT_FLOAT_EQ(d.latitude, 23.1f);
    EXPECT_FLOAT_EQ(d.longitude, -113.5f);
    // The cache holds strings, so the flag is "true" here, while the preferences hold it as the
    // integer 1.
    EXPECT_EQ(s->locationCache.at("isBlocked"), "true");
    EXPECT_EQ(Preferences::GetString(EnhancedIPService::kDisplayKey), "广东");
    EXPECT_EQ(Preferences::GetString(EnhancedIPService::kCityKey), "广东");
    EXPECT_EQ(Preferences::GetString(EnhancedIPService::kProvinceKey), "广东");
    EXPECT_EQ(Preferences::GetString(EnhancedIPService::kCountryKey), "中国");
    EXPECT_EQ(Preferences::GetInt(EnhancedIPService::kIsBlockedKey), 1);
    // The time differs from run to run, so its length is compared and not its text.
    EXPECT_EQ(Preferences::GetString(EnhancedIPService::kTimeKey).size(), 19u);
    // The first good answer ends the lookup; the second provider must not be asked.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.RequestsTo("/ipapi/json/").empty());

    auto info = Texts(LogLevel::Info);
    const std::vector<std::string> report = {
        "=== 位置信息 ===", "IP地址: 1.2.3.4", "原始城市: 广州市", "原始省份: 广东", "显示城市: 广东", "省份: 广东",
        "国家: 中国", "是否被屏蔽: True", "显示文本: 广东", "经纬度: 23.1, -113.5", "时区: Asia/Shanghai", "运营商: Chinanet"};
    // The twelve report lines must follow one another in this order, so the comparison starts at
    // the heading and takes as many entries as the report has.
    auto start = std::find(info.begin(), info.end(), report[0]);
    ASSERT_NE(start, info.end());
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<long>(report.size())), report);
    // These lines may stand anywhere among the info entries, in any order.
    EXPECT_THAT(info, testing::IsSupersetOf(std::vector<std::string>{"IP-API 响应: " + IpApi("广州市", "广东"),
                                                                     "从 IP-API 成功获取位置信息",
                                                                     "城市 广州 被屏蔽，匹配到 广州", "位置已保存: 广东"}));

    auto last = s->GetLastLocation();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->displayText, "广东");
    EXPECT_TRUE(last->isBlocked);
    // Closing the store and opening it from the same file shows that the last location is still
    // found after a reload.
    Preferences::Close();
    Preferences::Open(dir.Path() / "prefs.json");
    EXPECT_TRUE(s->GetLastLocation());
}

// One component serves all cases without any request; each case sets the strategy and the cached
// answer before the two steps run.
TEST_F(EnhancedTest, StrategiesDecideWhatIsShown) {
    struct Case {
        Strategy strategy;
        Fields answer;
        bool blocked;
        const char* city;
        const char* display;
    };
    const Fields guangzhou = {{"city", "广州市"}, {"region", "广东"}, {"country", "中国"}};
    const Fields noRegionText = {{"city", "广州市"}, {"region", ""}, {"country", "中国"}};
    // Without the region or country a strategy needs, the city field keeps 广州市 while the text
    // falls back to 其他城市. The name 州 is blocked because it is part of a listed name such as 广州. An
    // unblocked city is shown after its region, and two empty parts give 未知地区.
    const Case cases[] = {
        {Strategy::HideCity, guangzhou, true, "广东", "广东"},
        {Strategy::ReplaceText, guangzhou, true, "其他城市", "其他城市"},
        {Strategy::CustomMessage, guangzhou, true, "其他城市", "其他城市"},
        {Strategy::ShowProvinceOnly, guangzhou, true, "广东", "广东"},
        {Strategy::ShowCountryOnly, guangzhou, true, "中国", "中国"},
        // An empty region is still a region for the shown city, but not for the text.
        {Strategy::HideCity, noRegionText, true, "", "中国"},
        {Strategy::ShowProvinceOnly, {{"city", "广州市"}, {"country", "中国"}}, true, "广州市", "其他城市"},
        {Strategy::ShowCountryOnly, {{"city", "广州市"}, {"region", "广东"}}, true, "广州市", "其他城市"},
        {Strategy::HideCity, {{"city", "珠海市"}, {"region", "广东"}}, false, "珠海市", "广东 珠海市"},
        {Strategy::HideCity, {{"city", "Shanghai"}, {"region", "Shanghai"}}, false, "Shanghai", "Shanghai Shanghai"},
        {Strategy::HideCity, {{"city", "州"}, {"region", "某省"}}, true, "某省", "某省"},
        {Strategy::HideCity, {{"city", ""}, {"region", ""}}, false, "", "未知地区"},
        {Strategy::HideCity, {{"city", ""}, {"region", "广东"}}, false, "", "广东"},
    };
    auto* s = Make();
    for (const auto& c : cases) {
        // Each case needs a city key, even an empty one, because at() throws when it is missing.
        SCOPED_TRACE(c.answer.at("city") + " / " + std::to_string(static_cast<int>(c.strategy)));
        s->blockingStrategy = c.strategy;
        // The whole map is replaced, so nothing written during the previous case is left over.
        s->locationCache = c.answer;
        s->ProcessBlocking();
        const auto d = s->CreateLocationData();
        EXPECT_EQ(d.isBlocked, c.blocked);
        EXPECT_EQ(d.city, c.city);
        EXPECT_EQ(d.displayText, c.display);
        // A blocked city keeps its received text as the original; an unblocked one has the same
        // original and shown city.
        EXPECT_EQ(d.originalCity, c.blocked ? c.answer.at("city") : d.city);
    }
}

// Both keys are present, so the attempt succeeds although trimming leaves nothing to show. A
// missing region, by contrast, fails the attempt.
TEST_F(EnhancedTest, OnlySpacesStillCountAsAnAnswer) {
    server.On("/ip-api/json/", StandInAnswer::Json(R"({"city":"   ","regionName":"  "})"));
    auto* s = Make();
    ASSERT_TRUE(Run(s));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].isBlocked);
    EXPECT_EQ(received[0].displayText, "未知地区");
}

TEST_F(EnhancedTest, AnswerWithoutRegionFailsTheAttemptAndRetriesAfterASecond) {
    // The first answer lacks regionName and the second is complete, so one retry is enough.
    server.OnSequence("/ip-api/json/", {StandInAnswer::Json(R"({"city":"珠海市"})"), StandInAnswer::Json(IpApi("珠海市", "广东"))});
    auto* s = Make();
    ASSERT_TRUE(Run(s));
    auto requests = server.RequestsTo("/ip-api/json/");
    ASSERT_EQ(requests.size(), 2u);
    // The gap runs from the first answer to the arrival of the next request, so time spent on the
    // first request does not count towards the wait.
    EXPECT_GE(Gap(requests[0].answered, requests[1].received), 1.0);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "第 1 次重试 IP-API"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].displayText, "广东 珠海市");
    // The default of 7 would come back if the key were missing, so 0 proves that the flag was
    // stored.
    EXPECT_EQ(Preferences::GetInt(EnhancedIPService::kIsBlockedKey, 7), 0);
}

TEST_F(EnhancedTest, EveryProviderFailingThreeTimesReportsOneFailure) {
    server.On("/ip-api/json/", StandInAnswer::Text("down", 503));
    auto* s = Make();
    // Nothing listens on this port, so the second provider fails while connecting and not with an
    // HTTP status. The two warnings below cover both kinds of failure.
    s->apiProviders[1].url = "http://127.0.0.1:" + std::to_string(vuvad::UnusedLoopbackPort()) + "/json/";
    // The value counts attempts in total: 2 means a first request and one retry, hence two
    // requests and no second retry line.
    s->maxRetries = 2;
    ASSERT_TRUE(Run(s));
    EXPECT_THAT(failed, ElementsAre("所有IP查询服务都失败了"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "所有IP查询服务都失败了"));
    EXPECT_EQ(server.RequestsTo("/ip-api/json/").size(), 2u);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "IP-API 请求失败: HTTP/1.1 503 Service Unavailable"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "IPAPICo 请求失败: Cannot connect to destination host"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "第 1 次重试 IPAPICo"));
    EXPECT_FALSE(log.ContainsAt(LogLevel::Info, "第 2 次重试 IPAPICo"));
    // A failed lookup must save nothing, or GetLastLocation would return a place that was never
    // found.
    EXPECT_FALSE(Preferences::HasKey(EnhancedIPService::kDisplayKey));
    EXPECT_FALSE(s->GetLastLocation());
}

TEST_F(EnhancedTest, ALookupNeverReportsAnEarlierLookupsAnswer) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("珠海市", "广东")));
    auto* s = Make();
    // With one attempt per provider the failing second lookup has no retry wait.
    s->maxRetries = 1;
    ASSERT_TRUE(Run(s));
    ASSERT_EQ(received.size(), 1u);
    // Any later save would overwrite this marker, so finding it again at the end proves that the
    // failed lookup did not save.
    Preferences::SetString(EnhancedIPService::kTimeKey, "then");

    server.On("/ip-api/json/", StandInAnswer::Text("", 500));
    server.On("/ipapi/json/", StandInAnswer::Text("", 500));
    ASSERT_TRUE(Run(s));
    EXPECT_EQ(received.size(), 1u);
    EXPECT_THAT(failed, ElementsAre("所有IP查询服务都失败了"));
    // The first lookup's fields must be gone, or they could pass for the answer of the second.
    EXPECT_TRUE(s->locationCache.empty());
    EXPECT_EQ(Preferences::GetString(EnhancedIPService::kTimeKey), "then");
}

TEST_F(EnhancedTest, SecondLookupWhileOneRunsIsRefused) {
    // The delay keeps the first lookup running while the second call arrives; the refused call
    // must add neither a request nor an event.
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("珠海市", "广东")).After(std::chrono::milliseconds(200)));
    auto* s = Make();
    s->GetLocation();
    s->GetLocation();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "位置查询正在进行中，请等待完成"));
    ASSERT_TRUE(RunUntil([s] { return !s->isLookingUp(); }));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(EnhancedTest, KeysJoinTheQueryAndNeverTheLog) {
    // The body repeats the key, because answers are logged in full and the key must be masked
    // there too.
    server.On("/keyed", StandInAnswer::Json(R"({"city":"珠海","region":"广东","echo":"sekrit"})"));
    server.On("/keyed-q", StandInAnswer::Text("bad key sekrit", 403));
    auto* s = Make();
    // Q fails with 403 and P then succeeds, so the failure and success log paths both run. The
    // first URL already has a query and takes "&key=", the second takes "?key=".
    s->apiProviders = {{"Q", server.Url("/keyed-q?lang=zh"), true, "sekrit", true},
                       {"P", server.Url("/keyed"), true, "sekrit", true}};
    s->maxRetries = 1;
    ASSERT_TRUE(Run(s));
    ASSERT_EQ(server.RequestsTo("/keyed-q").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/keyed-q")[0].query, "lang=zh&key=sekrit");
    EXPECT_EQ(server.RequestsTo("/keyed")[0].query, "key=sekrit");
    ASSERT_EQ(received.size(), 1u);
    // Entries of every level are searched, not just the info lines.
    for (const auto& e : log.entries()) EXPECT_THAT(e.text, testing::Not(HasSubstr("sekrit")));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, R"(P 响应: {"city":"珠海","region":"广东","echo":"***"})"));
}

TEST_F(EnhancedTest, BlockListMatchesSubstringsAndToleratesSuffixes) {
    auto* s = Make();
    EXPECT_TRUE(s->IsCityInBlockedList("广州市"));
    // Matching works both ways: a name may be part of an entry, as 州 is of 广州, or contain one, as
    // 北京朝阳 contains 北京.
    EXPECT_TRUE(s->IsCityInBlockedList("州"));
    EXPECT_TRUE(s->IsCityInBlockedList("北京朝阳"));
    EXPECT_FALSE(s->IsCityInBlockedList("Shanghai"));
    // An empty name is a substring of any entry, so it has to be ruled out separately.
    EXPECT_FALSE(s->IsCityInBlockedList(""));
    s->blockedCities = {"广州市"};
    EXPECT_FALSE(s->IsCityBlocked("州市"));
    // Turning fuzzyMatching off makes this name match: 州市 is part of 广州市, which counts only while
    // the flag is false.
    s->fuzzyMatching = false;
    EXPECT_TRUE(s->IsCityBlocked("州市"));
    // An empty entry must not block every name.
    s->blockedCities = {""};
    EXPECT_FALSE(s->IsCityBlocked("天津"));

    log.Clear();
    // The checks above replaced the list, so the standard one is restored before entries are added
    // and removed.
    s->blockedCities = StandardBlockedCities();
    s->AddBlockedCity("天津");
    s->AddBlockedCity("天津");
    // This city is not listed, so removing it logs nothing; neither does adding 天津 a second time.
    // Five calls leave three lines.
    s->RemoveBlockedCity("拉萨");
    s->RemoveBlockedCity("北京");
    s->ClearAllBlockedCities();
    EXPECT_TRUE(s->blockedCities.empty());
    EXPECT_THAT(Texts(LogLevel::Info), ElementsAre("已添加屏蔽城市: 天津", "已移除屏蔽城市: 北京", "已清除所有屏蔽城市"));
    // Without debugMode the add is silent, so the count stays at three.
    s->debugMode = false;
    s->AddBlockedCity("天津");
    EXPECT_EQ(Texts(LogLevel::Info).size(), 3u);
}

TEST_F(EnhancedTest, QuietWithoutDebugMode) {
    server.On("/ip-api/json/", StandInAnswer::Text("", 500));
    server.On("/ipapi/json/", StandInAnswer::Json(R"({"city":"珠海市","region":"广东"})"));
    auto* s = Make();
    s->debugMode = false;
    s->maxRetries = 1;
    ASSERT_TRUE(Run(s));
    EXPECT_EQ(received.size(), 1u);
    // The first provider failed, yet not even a warning may be logged.
    EXPECT_TRUE(log.entries().empty());
    ASSERT_EQ(server.RequestsTo("/ipapi/json/").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/ipapi/json/")[0].Header("User-Agent"), "GeoIPLocation/1.0");
}

// ProcessBlocking has to reset the flag even when blocking is off; otherwise CreateLocationData
// would report a city as blocked because of an earlier lookup.
TEST_F(EnhancedTest, DisabledBlockingShowsTheCityAsReceived) {
    auto* s = Make();
    s->enableCityBlocking = false;
    s->isBlockedCity = true;  // left over from an earlier lookup
    s->locationCache = {{"city", "广州市"}, {"region", "广东"}};
    s->ProcessBlocking();
    const auto d = s->CreateLocationData();
    EXPECT_FALSE(d.isBlocked);
    EXPECT_EQ(d.city, "广州市");
    EXPECT_EQ(d.displayText, "广东 广州市");
}

}  // namespace
}  // namespace game::geo
