#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/NumberFormat.h"
#include "game/geo/PreciseAnswers.h"
#include "game/geo/PreciseGeoValidator.h"
#include "tests/game/geo/ValidatorTestSupport.h"

namespace game::geo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using vuvad::LogLevel;
using vuvad::Preferences;
using vuvad::StandInAnswer;

// ---- readers ----

TEST(PreciseReaders, ExtractorPrefersQuotedValuesThenTakesRawText) {
    // An absent optional means the key was not found, which is different from a key found with an
    // empty value.
    struct Case {
        const char* body;
        const char* key;
        std::optional<std::string> value;
    };
    // The reader matches text and does not parse JSON: keys match in either case, an unquoted null
    // comes back as the word "null", and a quoted value ends at the first quote even if it is
    // escaped, so a\"b gives a and a backslash. The key has to match whole, so country does not
    // find country_code.
    const Case cases[] = {
        {R"({"city": "上海"})", "city", "上海"},
        {R"({"CITY":"上海"})", "city", "上海"},
        {R"({"city":"Shanghai"})", "CiTy", "Shanghai"},
        {R"({"city":""})", "city", ""},
        {R"({"lat": 23.1181, "lon":113.25})", "lat", "23.1181"},
        {R"({"region": null, "region_code": "GD"})", "region", "null"},
        {R"({"proxy":true})", "proxy", "true"},
        {R"({"lon":113.25})", "lon", "113.25"},
        // A number first, a quoted value later: the quoted one wins.
        {R"({"ip":1,"x":{"ip":"1.2.3.4"}})", "ip", "1.2.3.4"},
        {R"({"city":   "a\"b"})", "city", "a\\"},
        {R"({"country_code":"CN"})", "country", std::nullopt},
        {R"({"city"})", "city", std::nullopt},
        {"", "city", std::nullopt},
        // The key is a pattern fragment: a broken one finds nothing.
        {R"({"a(":"x"})", "a(", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreciseAnswers::ExtractJSONValue(c.body, c.key), c.value) << c.body << " / " << c.key;
}

// Handlers registered by Make write into this fixture's vectors, so a test reads events from there
// after Run returns.
class PreciseTest : public validator_test::ValidatorFixture {
protected:
    // Returns the validator with its five built-in providers in their own order, which tests rely
    // on by index: 0 is IP-API, 2 is IPInfo. Only the addresses and the retry counts differ from
    // the built-in setup.
    PreciseGeoValidator* Make() {
        auto* v = Add<PreciseGeoValidator>();
        v->apiProviders = PreciseGeoValidator::BuiltInProviders();
        auto& p = v->apiProviders;
        // The query string stays in the template, while the server's answers are registered by
        // path alone.
        p[0].urlTemplate = server.Url("/ip-api/json/?fields=status,message,country,city&lang=zh-CN");
        p[1].urlTemplate = server.Url("/ipapi/json/");
        p[2].urlTemplate = server.Url("/ipinfo/json");
        p[3].urlTemplate = server.Url("/freeipapi/api/json");
        p[4].urlTemplate = server.Url("/ipgeo?apiKey={API_KEY}");
        // Without retries each provider asked costs exactly one request, so tests can check exact
        // counts such as four.
        for (auto& provider : p) provider.maxRetries = 0;
        v->OnVerificationComplete.Add([this](const GeoLocationResult& r) { results.push_back(r); });
        v->OnVerificationFailed.Add([this](const std::string& e) { failures.push_back(e); });
        // Share and text are joined into one line, for example "0.25 已获取 1/4 个API结果", so a whole
        // run compares as a list of strings.
        v->OnVerificationProgress.Add(
            [this](float share, const std::string& s) { progress.push_back(vuvad::FormatFloat(share) + " " + s); });
        return v;
    }
    // True when the run ended in time, whether it succeeded or failed. An empty address makes the
    // validator use 8.8.8.8. The limit counts real seconds, because frames are paced by the wall
    // clock.
    bool Run(PreciseGeoValidator* v, const std::string& ip = "", double maxSeconds = 10) {
        v->StartGeoValidation(ip);
        return RunUntil([v] { return !v->isVerificationInProgress(); }, maxSeconds);
    }
    // Calls one named parser directly, with no request. Validity is the return value, while city,
    // error and the other fields arrive through the detail passed in, also when the answer is
    // refused.
    APIDetail Parse(PreciseGeoValidator* v, const std::string& parser, const std::string& body) {
        APIProvider p;
        p.name = "T";
        p.responseParser = parser;
        APIDetail d;
        d.isValid = v->ParseAPIResponse(p, body, d);
        return d;
    }
    // The first literal ends just after the opening quote of the city value, so the city is pasted
    // in unescaped and must not hold a quote or backslash.
    static std::string IpApi(const std::string& city) {
        return R"({"status":"success","country":"中国","regionName":"某省","city":")" + city + R"(","query":"1.2.3.4"})";
    }
    // Replaces whatever was set for these paths before, so it can turn a working set of providers
    // into a failing one between two runs. An answer set afterwards replaces the 404 in turn.
    void AnswerAll404() {
        for (const char* path : {"/ip-api/json/", "/ipapi/json/", "/ipinfo/json", "/freeipapi/api/json", "/ipgeo"})
            server.On(path, StandInAnswer::Text("", 404));
    }

    // One entry per successful run, including runs answered from the cache or by a fallback.
    std::vector<GeoLocationResult> results;
    std::vector<std::string> failures;
    std::vector<std::string> progress;
};

// Feeds each parser recorded and handmade answers and checks every field it fills, since a refused
// answer can still carry a city, a country or an address.
TEST_F(PreciseTest, ReadsRecordedAnswersAndValidatesTheCity) {
    using validator_test::CompactSample;
    auto* v = Make();
    // City is the normalised name, while province and country stay as the provider wrote them.
    struct Case {
        const char* parser;
        std::string body;
        bool valid;
        const char* city;
        const char* province;
        const char* country;
        const char* ip;
        const char* error;
    };
    // Names are normalised before they are checked: BEIJING maps to 北京 whatever its case, and
    // "Shanghai Shi" only loses its space because no mapping knows ShanghaiShi. The check then
    // refuses an apostrophe but accepts the ã of São Paulo, and refuses a single character as well
    // as a name of 26 letters. An unquoted null reads as empty, so a null region leaves the
    // province blank and a null city fails.
    const Case cases[] = {
        {"IP_API", CompactSample("ip-api_zh-CN_Guangzhou_ihmily.json"), true, "广州", "广东", "中国", "121.8.215.106", ""},
        {"IP_API", CompactSample("ip-api_fail_invalid-query_bk-rs.json"), false, "", "", "", "", "invalid query"},
        {"IP_API", R"({"status":"fail"})", false, "", "", "", "", "API返回失败状态"},
        {"IPAPI_CO", CompactSample("ipapi-co_Guangzhou_ihmily.json"), true, "广州", "Guangdong", "China", "121.8.215.106", ""},
        {"IPAPI_CO", CompactSample("ipapi-co_HongKong_region-null_ihmily.json"), true, "HongKong", "", "Hong Kong",
         "8.210.158.178", ""},
        {"IPINFO", CompactSample("ipinfo_widget-demo_Shenzhen_nested_ihmily.json"), true, "深圳", "Guangdong", "CN",
         "121.8.215.106", ""},
        // Not translated, but the default mappings know the name.
        {"FREE_IP_API", CompactSample("freeipapi_Guangzhou_ihmily.json"), true, "广州", "Guangdong", "China",
         "121.8.215.106", ""},
        {"IPGEOLOCATION", CompactSample("ipgeolocation-io_103.217.177.217_geocoder.json"), true, "Islamabad", "Islamabad",
         "Pakistan", "103.217.177.217", ""},
        {"IPGEOLOCATION", CompactSample("ipgeolocation-io_error_invalid-key_geocoder.json"), false, "", "", "", "",
         "城市信息为空"},
        {"generic", CompactSample("geolocation-db_Singapore_ihmily.json"), true, "Singapore",
         "Central Singapore Community Development Council", "Singapore", "", ""},
        // The same service's shape with the city null as well: no city, not the city "null".
        {"IPAPI_CO", R"({"ip":"8.210.158.178","city": null,"region":null,"country_name":"Hong Kong"})", false, "", "",
         "Hong Kong", "8.210.158.178", "城市信息为空"},
        {"FREE_IP_API", R"({"cityName":"Xi'an"})", false, "Xi'an", "", "", "", "城市名包含无效字符: Xi'an"},
        {"IP_API", R"({"status":"success","city":"京"})", false, "京", "", "", "", "城市名长度异常: 京"},
        {"IPAPI_CO", R"({"city":"BEIJING"})", true, "北京", "", "", "", ""},
        {"IPAPI_CO", R"({"city":"Shanghai Shi"})", true, "ShanghaiShi", "", "", "", ""},
        {"IPINFO", R"({"city":"São Paulo"})", true, "SãoPaulo", "", "", "", ""},
        {"IPINFO", R"({"city":"Llanfairpwllgwyngyllgogery"})", false, "Llanfairpwllgwyngyllgogery", "", "", "",
         "城市名长度异常: Llanfairpwllgwyngyllgogery"},
    };
    for (const auto& c : cases) {
        // Names the body in a failure message, as all cases share the same six checks.
        SCOPED_TRACE(c.body);
        APIDetail d = Parse(v, c.parser, c.body);
        EXPECT_EQ(d.isValid, c.valid);
        EXPECT_EQ(d.city, c.city);
        EXPECT_EQ(d.province, c.province);
        EXPECT_EQ(d.country, c.country);
        EXPECT_EQ(d.ip, c.ip);
        EXPECT_EQ(d.error, c.error);
    }
}

// Whitespace goes first, then one administrative suffix, then the name is looked up in the
// mappings; a name without a mapping comes back as it is.
TEST_F(PreciseTest, NormalisingUsesOneSuffixThenTheMappings) {
    auto* v = Make();
    EXPECT_EQ(v->NormalizeCityName("北京市"), "北京");
    EXPECT_EQ(v->NormalizeCityName(" Peking "), "北京");
    EXPECT_EQ(v->NormalizeCityName("Canton"), "广州");
    // The whole 自治州 goes, not just its last character, which would leave 延边自治.
    EXPECT_EQ(v->NormalizeCityName("延边自治州"), "延边");
    // A suffix counts only at the end: 区 is cut, while the leading 市 stays.
    EXPECT_EQ(v->NormalizeCityName("市辖区"), "市辖");
    // The longest suffix goes: 香港特别行政区 also ends in 区.
    EXPECT_EQ(v->NormalizeCityName("香港特别行政区"), "香港");
    EXPECT_EQ(v->NormalizeCityName("澳门特别行政区"), "澳门");
    EXPECT_EQ(v->NormalizeCityName("New York"), "NewYork");
    EXPECT_EQ(v->NormalizeCityName(""), "");
}

// Checks how the address, the key and the _t value get into a URL.
TEST_F(PreciseTest, UrlsGetTheIpOnlyWhereTheTemplateHasNoneAndAlwaysTheCacheBuster) {
    struct Case {
        const char* url;
        bool requiresKey;
        const char* key;
        const char* expected;
    };
    // A template with {IP} has it replaced in place; one that already has ip= or ends in /json/
    // gets no address added. Otherwise ip is joined with ? or, after an existing query, with &.
    // The key is filled in only when the provider requires one, so the last case keeps {API_KEY}
    // as text.
    const Case cases[] = {
        {"http://h/{IP}/geo", false, "", "http://h/9.9.9.9/geo?_t="},
        {"http://h/geo?lang=zh", false, "", "http://h/geo?lang=zh&ip=9.9.9.9&_t="},
        {"http://h/geo", false, "", "http://h/geo?ip=9.9.9.9&_t="},
        {"http://h/json/", false, "", "http://h/json/?_t="},
        {"http://h/q?ip=1", false, "", "http://h/q?ip=1&_t="},
        {"http://h/ipgeo?apiKey={API_KEY}", true, "k1", "http://h/ipgeo?apiKey=k1&ip=9.9.9.9&_t="},
        {"http://h/ipgeo?apiKey={API_KEY}", false, "k1", "http://h/ipgeo?apiKey={API_KEY}&ip=9.9.9.9&_t="},
    };
    for (const auto& c : cases) {
        APIProvider p;
        p.urlTemplate = c.url;
        p.requiresAPIKey = c.requiresKey;
        p.apiKey = c.key;
        const std::string url = PreciseAnswers::BuildAPIURL(p, "9.9.9.9");
        // Compares only the beginning, because the number after _t= is not fixed.
        EXPECT_EQ(url.substr(0, std::string(c.expected).size()), c.expected) << c.url;
        // The rest has to begin with a number. A URL that is shorter than expected, or that stops
        // at _t=, makes substr or stoll throw and is reported here.
        EXPECT_NO_THROW(std::stoll(url.substr(std::string(c.expected).size()))) << url;
    }
}

// Passes readings straight to the analysis, so weights and confidences can be chosen to force a
// tie.
TEST_F(PreciseTest, ScoresTieBreakOnTheAverageWhenApproximatelyEqual) {
    auto* v = Make();
    // Readings find their weight by provider name, so these three entries replace the built-in
    // ones.
    v->apiProviders = {APIProvider{}, APIProvider{}, APIProvider{}};
    v->apiProviders[0].name = "A";
    v->apiProviders[0].weight = 1.0f;
    v->apiProviders[1].name = "B";
    v->apiProviders[1].weight = 0.75f;
    v->apiProviders[2].name = "C";
    v->apiProviders[2].weight = 2.0f;
    // Builds a reading already marked valid, as the analysis would receive it from a parser.
    auto reading = [](std::string name, std::string city, float confidence) {
        APIDetail d;
        d.apiName = std::move(name);
        d.city = std::move(city);
        d.confidence = confidence;
        d.isValid = true;
        return d;
    };
    // Scores 0.6 and 0.6: the higher average wins, whichever came first.
    for (bool bFirst : {false, true}) {
        // A scores 1.0 × 0.6 and B scores 0.75 × 0.8, both 0.6. Float products need not be equal
        // to the last bit, so an exact comparison could let rounding pick the winner. The
        // averages, 0.6 and 0.8, decide for 乙城.
        std::vector<APIDetail> readings = {reading("A", "甲城", 0.6f), reading("B", "乙城", 0.8f)};
        if (bFirst) std::swap(readings[0], readings[1]);
        EXPECT_EQ(v->AnalyzeAndReachConsensus(readings, "1.1.1.1").normalizedCity, "乙城") << bFirst;
    }
    // A clearly higher score wins over a higher average; unknown providers weigh 1.
    auto r = v->AnalyzeAndReachConsensus({reading("C", "丙城", 0.5f), reading("X", "丁城", 0.9f)}, "1.1.1.1");
    // C scores 2 × 0.5 = 1.0 and X scores 1 × 0.9 = 0.9, so 丙城 wins although its average is lower.
    EXPECT_EQ(r.normalizedCity, "丙城");
    EXPECT_FALSE(r.isConsensusReached);
    EXPECT_FLOAT_EQ(r.confidence, 0.5f);
    // The hash is text of eight uppercase hexadecimal digits, leading zeros included.
    EXPECT_EQ(r.rawDataHash.size(), 8u);
    EXPECT_EQ(r.rawDataHash.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // With no readings the analysis returns an unsuccessful result and does not throw.
    EXPECT_FALSE(v->AnalyzeAndReachConsensus({}, "1.1.1.1").success);
}

// A name is blocked when it contains a listed city or a listed city contains it, so even 京 alone
// is blocked through 北京. Beijing is caught because the name is normalised before it is compared.
TEST_F(PreciseTest, BlockListMatchesBySubstringBothWays) {
    auto* v = Make();
    struct Case {
        const char* city;
        bool blocked;
    };
    for (const Case& c : {Case{"北京", true}, Case{"北京市", true}, Case{"北京朝阳", true}, Case{"京", true},
                          Case{"沈阳", false}, Case{"Beijing", true}, Case{"天津", false}, Case{"", false}})
        EXPECT_EQ(v->IsCityBlocked(c.city), c.blocked) << c.city;
    // An empty entry must not block every name.
    v->blockedCities.push_back("");
    // Every string contains the empty string, so an empty entry has to be skipped or 天津 would
    // match it.
    EXPECT_FALSE(v->IsCityBlocked("天津"));
}

// Follows one whole run on the built-in providers: two answer with the same city, two get a 404
// because their paths have no answer set, and the fifth has no key.
TEST_F(PreciseTest, BuiltInsAskFourProvidersAndNormaliseToOneCity) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("北京市")));
    server.On("/ipapi/json/", StandInAnswer::Json(R"({"city":"Beijing","region":"Beijing","country_name":"China"})"));
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    // A provider that needs a key and has none is dropped before any request, which leaves four to
    // ask and to count in the progress.
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] API IPGeolocation 需要API密钥但未提供"));
    EXPECT_TRUE(server.RequestsTo("/ipgeo").empty());
    EXPECT_EQ(server.Requests().size(), 4u);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.normalizedCity, "北京");
    // The original city is already the normalised name, although IP-API answered 北京市.
    EXPECT_EQ(r.originalCity, "北京");
    EXPECT_EQ(r.ip, "8.8.8.8");
    EXPECT_EQ(r.consensusCount, 2);
    // Two agreeing providers are not enough for consensus, yet the run still succeeds with the
    // city they gave.
    EXPECT_FALSE(r.isConsensusReached);
    EXPECT_FLOAT_EQ(r.confidence, 0.4125f);
    EXPECT_TRUE(r.isBlocked);
    EXPECT_FALSE(r.accessAllowed);
    EXPECT_EQ(r.blockedReason, "城市 北京 在屏蔽列表中");
    // The replacement name may be any of these three, so the test accepts each of them.
    EXPECT_THAT((std::vector<std::string>{"其他地区", "未指定", "保密地区"}), testing::Contains(r.alternativeCity));
    EXPECT_EQ(r.dataSource, "MultiAPI");
    // Only the valid readings are listed; the two 404s show up in the log and the counters.
    ASSERT_EQ(r.apiDetails.size(), 2u);
    EXPECT_EQ(r.apiDetails[0].status, "Success");
    // The share goes from 0.1 to 0.7 in equal steps, 0.6 / 4 = 0.15 per delivered provider. Float
    // rounding makes the last step print as 0.70000005.
    EXPECT_THAT(progress, ElementsAre("0.05 初始化验证...", "0.1 正在查询 4 个API...", "0.25 已获取 1/4 个API结果",
                                      "0.4 已获取 2/4 个API结果", "0.55 已获取 3/4 个API结果",
                                      "0.70000005 已获取 4/4 个API结果", "1 验证完成"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "<color=green>[GeoValidator] 验证成功: 北京, 置信度: 41%, 共识: 2</color>"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] API IPInfo 请求失败: HTTP 404: HTTP/1.1 404 Not Found"));

    const auto stats = v->GetStatistics();
    // A blocked run counts as successful too, since the city was found.
    EXPECT_EQ(stats.totalVerifications, 1);
    EXPECT_EQ(stats.successfulVerifications, 1);
    EXPECT_EQ(stats.blockedVerifications, 1);
    EXPECT_EQ(stats.consensusReached, 0);
    EXPECT_EQ(stats.apiStats.at("IP-API").successfulRequests, 1);
    EXPECT_EQ(stats.apiStats.at("IPInfo").failedRequests, 1);
    // A default DateTime would mean that no run had been recorded.
    EXPECT_NE(stats.lastVerification, DateTime{});
    ASSERT_EQ(v->validationCache().size(), 1u);
    EXPECT_EQ(v->validationCache()[0].ip, "8.8.8.8");
    // Providers keep counters of their own, separate from the validator's statistics.
    EXPECT_EQ(v->apiProviders[0].successCount, 1);
    EXPECT_EQ(v->apiProviders[2].failureCount, 1);

    // Accept and User-Agent replace the provider's own header of the same name.
    auto ipapi = server.RequestsTo("/ipapi/json/");
    ASSERT_EQ(ipapi.size(), 1u);
    EXPECT_EQ(ipapi[0].Header("User-Agent"), "PreciseGeoValidator/1.0");
    EXPECT_EQ(ipapi[0].Header("Accept"), "application/json");
    // The query starts with _t=, so no address was added to this /json/ template.
    EXPECT_EQ(ipapi[0].query.rfind("_t=", 0), 0u);
}

// 天津市, Tianjin and tianjin all normalise to 天津, and the fourth provider's 404 does not prevent
// consensus.
TEST_F(PreciseTest, ThreeAgreeingProvidersReachConsensusWithTheBoost) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("天津市")));
    server.On("/ipapi/json/", StandInAnswer::Json(R"({"city":"Tianjin"})"));
    server.On("/ipinfo/json", StandInAnswer::Json(R"({"city":"tianjin"})"));
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isConsensusReached);
    EXPECT_EQ(results[0].consensusCount, 3);
    // The boost raises 0.8 by 15 percent, to 0.92; a small tolerance absorbs the float rounding.
    EXPECT_NEAR(results[0].confidence, 0.8f * 1.15f, 1e-6);
    EXPECT_FALSE(results[0].isBlocked);
    EXPECT_TRUE(results[0].accessAllowed);
    EXPECT_EQ(v->statistics().consensusReached, 1);

    // With a big boost the confidence stops at 1.
    results.clear();
    // Without this the second run would get the cached result, worked out with the old boost.
    v->ClearValidationCache();
    v->consensusConfidenceBoost = 1.0f;
    ASSERT_TRUE(Run(v));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FLOAT_EQ(results[0].confidence, 1.0f);
}

// The lifetime counts from when the entry was stored: it still answers after 5 hours, and that hit
// does not renew it, so it is gone after 7.
TEST_F(PreciseTest, CacheAnswersASecondRunAndExpiresByTheClock) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("天津")));
    auto now = std::chrono::system_clock::now();
    // The clock reads this local variable by reference, so adding hours to it ages the cache
    // without waiting.
    GeoClock::SetSource([&now] { return now; });
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    server.ClearRequests();
    now += std::chrono::hours(5);
    ASSERT_TRUE(Run(v));
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].normalizedCity, "天津");
    // A cached result carries the time of the run that used it, not the time it was stored.
    EXPECT_EQ(results[1].timestamp.value, now);
    // Storing the entry counts as the first hit, so one reuse makes two.
    EXPECT_EQ(v->validationCache()[0].hitCount, 2);
    EXPECT_EQ(progress.back(), "1 使用缓存结果");

    now += std::chrono::hours(2);
    ASSERT_TRUE(Run(v));
    // The expired entry is ignored and all four providers are asked again.
    EXPECT_EQ(server.Requests().size(), 4u);
    // Another IP is another entry.
    ASSERT_TRUE(Run(v, "9.9.9.9"));
    EXPECT_EQ(v->validationCache().size(), 2u);
}

// When no provider answers, the city is inferred from the first number of the address; 8 lies in
// 1–126 and gives 北京, with a confidence of only 0.05.
TEST_F(PreciseTest, EveryProviderFailingInfersBeijingFromTheDefaultAddress) {
    AnswerAll404();
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_EQ(r.dataSource, "IPInference");
    EXPECT_EQ(r.normalizedCity, "北京");
    EXPECT_TRUE(r.isBlocked);
    EXPECT_FLOAT_EQ(r.confidence, 0.05f);
    // The inferred result is cached like one from a provider.
    EXPECT_EQ(v->validationCache().size(), 1u);
    EXPECT_THAT(progress, testing::Contains("0.8 尝试备用策略..."));

    // No inference for an address outside 1–126, or not an address at all.
    for (const char* ip : {"127.0.0.1", "200.1.1.1", "1.2.3", "x.1.1.1"}) {
        SCOPED_TRACE(ip);
        // The first run left a last result and a cache entry. With both ruled out, inference is
        // the only fallback these addresses can reach.
        v->useLastSuccessfulResultAsFallback = false;
        v->enableCaching = false;
        failures.clear();
        ASSERT_TRUE(Run(v, ip));
        EXPECT_THAT(failures, ElementsAre("所有API请求都失败了"));
    }
    // The first part of x.1.1.1 is not a number; the parse error is logged and the run still ends
    // with the usual failure.
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "[GeoValidator] IP推断失败: Input string was not in a correct format."));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "[GeoValidator] 验证失败: 所有API请求都失败了 (IP: x.1.1.1)"));
}

// Starts with a consensus result, then lets every provider fail, so each later run has to reuse an
// earlier result at reduced confidence.
TEST_F(PreciseTest, FallbacksWorkOnCopiesAndLeaveTheCacheAlone) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("天津")));
    server.On("/ipapi/json/", StandInAnswer::Json(R"({"city":"Tianjin"})"));
    server.On("/ipinfo/json", StandInAnswer::Json(R"({"city":"Tianjin"})"));
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    // Copied as a plain number, so later changes to the cache entry would show up against it.
    const float original = v->validationCache()[0].result.confidence;
    ASSERT_TRUE(v->validationCache()[0].result.isConsensusReached);

    AnswerAll404();
    ASSERT_TRUE(Run(v, "9.9.9.9"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] 使用上次成功的结果作为备用"));
    EXPECT_FLOAT_EQ(results[1].confidence, original * 0.5f);
    EXPECT_FALSE(results[1].isConsensusReached);
    EXPECT_FLOAT_EQ(v->validationCache()[0].result.confidence, original);
    EXPECT_TRUE(v->validationCache()[0].result.isConsensusReached);
    // Each further fallback halves the last result again.
    ASSERT_TRUE(Run(v, "10.10.10.10"));
    // A fallback result becomes the last result in turn: 0.92 falls to 0.46 and then to 0.23.
    EXPECT_FLOAT_EQ(results[2].confidence, original * 0.25f);

    // Without the last result: the newest usable cache entry, at 0.4, still a copy.
    v->useLastSuccessfulResultAsFallback = false;
    ASSERT_TRUE(Run(v, "11.11.11.11"));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FLOAT_EQ(results[3].confidence, original * 0.25f * 0.4f);
    EXPECT_FLOAT_EQ(v->validationCache()[0].result.confidence, original);
    // Each fallback result is stored under its own address, next to the first entry.
    EXPECT_EQ(v->validationCache().size(), 4u);
}

// However many providers fail, the run reports one failure and counts as one verification.
TEST_F(PreciseTest, FailuresReportOnceAndCountTheRunOnce) {
    AnswerAll404();
    auto* v = Make();
    v->enableFallbackStrategies = false;
    ASSERT_TRUE(Run(v));
    EXPECT_THAT(failures, ElementsAre("所有API请求都失败了"));
    // Progress reaches 1 on failure as well, so only the text tells the two endings apart.
    EXPECT_EQ(progress.back(), "1 验证失败");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "[GeoValidator] 验证失败: 所有API请求都失败了 (IP: 8.8.8.8)"));
    EXPECT_EQ(v->statistics().totalVerifications, 1);
    EXPECT_EQ(v->statistics().successfulVerifications, 0);

    // With no provider active the run fails with a message of its own.
    for (auto& p : v->apiProviders) p.isActive = false;
    failures.clear();
    ASSERT_TRUE(Run(v));
    EXPECT_THAT(failures, ElementsAre("没有可用的API提供商"));
}

// Gives each of the four providers a different failure and checks the text logged for it.
TEST_F(PreciseTest, RequestAndReadFailuresAreNamedPerAttempt) {
    server.On("/ip-api/json/", StandInAnswer::Json(R"({"status":"success","city":""})"));
    // A 204 is refused although it is a success status, and its message has no text after the
    // colon.
    server.On("/ipapi/json/", StandInAnswer::Json("{}", 204));
    server.On("/ipinfo/json", StandInAnswer::Drop());
    // The path redirects to itself, so the request ends at the redirect limit and reports the last
    // status, 302.
    server.On("/freeipapi/api/json", StandInAnswer::Redirect("/freeipapi/api/json"));
    auto* v = Make();
    v->enableFallbackStrategies = false;
    ASSERT_TRUE(Run(v));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] API IP-API 请求失败: 解析响应失败"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] API IPAPICo 请求失败: HTTP 204: "));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] API FreeIPAPI 请求失败: HTTP 302: Redirect limit exceeded"));
    auto warnings = Texts(LogLevel::Warning);
    // A dropped connection has no status and is reported as 0. The text after it is not fixed, so
    // only the beginning is checked.
    EXPECT_THAT(warnings, testing::Contains(HasSubstr("API IPInfo 请求失败: HTTP 0: ")));
}

// Two retries mean three requests, with waits of 0.3 and 0.6 seconds between them.
TEST_F(PreciseTest, RetriesDoubleTheirWait) {
    server.On("/ip-api/json/", StandInAnswer::Text("", 500));
    auto* v = Make();
    // Leaves one provider active, so the retries are the only requests.
    for (auto& p : v->apiProviders) p.isActive = p.name == "IP-API";
    v->apiProviders[0].maxRetries = 2;
    v->apiProviders[0].retryDelay = 0.3f;
    v->enableFallbackStrategies = false;
    ASSERT_TRUE(Run(v));
    auto requests = server.RequestsTo("/ip-api/json/");
    ASSERT_EQ(requests.size(), 3u);
    // Measured from one answer to the next request, so the time the server takes does not count as
    // waiting.
    EXPECT_GE(Gap(requests[0].answered, requests[1].received), 0.3);
    EXPECT_GE(Gap(requests[1].answered, requests[2].received), 0.6);
    EXPECT_THAT(Texts(LogLevel::Warning), testing::IsSupersetOf({"[GeoValidator] IP-API 第1次重试，等待0.3秒",
                                                                 "[GeoValidator] IP-API 第2次重试，等待0.6秒"}));
    // The provider's own counter goes up with each failed attempt, here three times.
    EXPECT_EQ(v->apiProviders[0].failureCount, 3);
    // Statistics count the provider's delivered reading, not its attempts.
    EXPECT_EQ(v->statistics().apiStats.at("IP-API").totalRequests, 1);
    EXPECT_EQ(v->statistics().apiStats.at("IP-API").failedRequests, 1);
}

// Uses the server's arrival and answer times to show how many requests were open at once.
TEST_F(PreciseTest, ParallelRequestsRespectTheirLimitAndSequentialOnesTheirOrder) {
    for (const char* path : {"/ip-api/json/", "/ipapi/json/", "/ipinfo/json", "/freeipapi/api/json"})
        server.On(path, StandInAnswer::Json(IpApi("天津")).After(std::chrono::milliseconds(250)));
    auto* v = Make();
    // Otherwise the second run would be answered from the cache and send nothing.
    v->enableCaching = false;
    v->maxParallelRequests = 2;
    ASSERT_TRUE(Run(v));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (const auto& r : requests) {
        // Counts the requests open when this one arrived, itself included, so 2 is the full limit.
        int inFlight = 0;
        for (const auto& other : requests)
            if (other.received <= r.received && other.answered > r.received) ++inFlight;
        EXPECT_LE(inFlight, 2) << r.path;
    }
    // Shows that requests really overlap; a strictly sequential run would pass the limit check
    // too.
    EXPECT_LT(requests[1].received, requests[0].answered);

    server.ClearRequests();
    v->enableParallelRequests = false;
    v->apiProviders[0].priority = 9;  // asked last now
    ASSERT_TRUE(Run(v));
    requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // In sequential mode a request may arrive only once the one before it has been answered.
    for (std::size_t i = 1; i < requests.size(); ++i) EXPECT_GE(requests[i].received, requests[i - 1].answered);
    // Lower priority numbers are asked first, so 9 moves IP-API from first to last.
    EXPECT_EQ(requests[0].path, "/ipapi/json/");
    EXPECT_EQ(requests[3].path, "/ip-api/json/");
}

// The run has to end within 2.5 seconds, before the 3-second answer can arrive, and with only the
// reading it got in time.
TEST_F(PreciseTest, OverallTimeoutDropsTheLateProvider) {
    AnswerAll404();
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("天津")));
    server.On("/ipapi/json/", StandInAnswer::Json(R"({"city":"Shanghai"})").After(std::chrono::milliseconds(3000)));
    auto* v = Make();
    v->overallTimeout = 0.5f;
    ASSERT_TRUE(Run(v, "", 2.5));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].normalizedCity, "天津");
    EXPECT_EQ(results[0].apiDetails.size(), 1u);
}

// Stopping clears the running flag at once, but the result from the readings so far follows a
// little later.
TEST_F(PreciseTest, StartWhileRunningWarnsAndStopLetsTheRunFinishWithWhatItHas) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("天津")));
    for (const char* path : {"/ipapi/json/", "/ipinfo/json", "/freeipapi/api/json"})
        server.On(path, StandInAnswer::Json(R"({"city":"上海"})").After(std::chrono::milliseconds(3000)));
    auto* v = Make();
    v->StartGeoValidation("");
    // The second call only logs a warning; the run already going is left alone.
    v->StartGeoValidation("");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] 验证正在进行中，请等待完成"));
    // Waits until the last provider has been asked, then gives IP-API's quick answer time to be
    // read while the other three are still held back.
    ASSERT_TRUE(RunUntil([&] { return !server.RequestsTo("/freeipapi/api/json").empty(); }));
    RunFor(0.2);
    v->StopAllVerifications();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "[GeoValidator] 所有验证已停止"));
    EXPECT_FALSE(v->isVerificationInProgress());
    // Waits for the result and not for the flag, which is already clear. Two seconds are too short
    // for the delayed answers to take part.
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 2));
    EXPECT_EQ(results[0].normalizedCity, "天津");
}

// Deactivating the object ends the run before its 300 ms answer. The flag has to clear as well, or
// every later start would be turned away as already running.
TEST_F(PreciseTest, HidingTheObjectMidRunLetsALaterRunStart) {
    server.On("/ip-api/json/", StandInAnswer::Json(IpApi("天津")).After(std::chrono::milliseconds(300)));
    auto* v = Make();
    v->StartGeoValidation("");
    Frames(1);
    v->gameObject().SetActive(false);
    v->gameObject().SetActive(true);
    EXPECT_FALSE(v->isVerificationInProgress());
    ASSERT_TRUE(Run(v));
    // Only the second run reports; the interrupted one delivers no result.
    EXPECT_EQ(results.size(), 1u);
}

// Adding and removing compare normalised names, and only a real change is saved and logged.
TEST_F(PreciseTest, BlockListChangesAreSavedOnlyWhenTheyChangeIt) {
    auto* v = Make();
    // Drops the setup's log lines, so the exact list further down holds only these edits.
    log.Clear();
    // 北京市 normalises to 北京, which is already listed, so nothing is written to the preferences.
    v->AddBlockedCity("北京市");
    EXPECT_FALSE(Preferences::HasKey(PreciseGeoValidator::kBlockedCitiesKey));
    v->AddBlockedCity("天津市");
    // The normalised name is saved at the end of the stored JSON list.
    EXPECT_THAT(Preferences::GetString(PreciseGeoValidator::kBlockedCitiesKey), HasSubstr("\"天津\"]}"));
    EXPECT_TRUE(v->IsCityBlocked("天津"));
    v->RemoveBlockedCity("拉萨");
    v->RemoveBlockedCity("北京市");
    // A blank name normalises to nothing and is not added.
    v->AddBlockedCity(" ");
    EXPECT_THAT(Texts(LogLevel::Info),
                ElementsAre("[GeoValidator] 已添加屏蔽城市: 天津市 -> 天津", "[GeoValidator] 已移除屏蔽城市: 北京市"));
    EXPECT_THAT(Preferences::GetString(PreciseGeoValidator::kBlockedCitiesKey), testing::Not(HasSubstr("北京")));
}

}  // namespace
}  // namespace game::geo
