#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/NumberFormat.h"
#include "engine/serial/JsonRecord.h"
#include "game/geo/ConsensusAnswers.h"
#include "game/geo/IPConsensusValidator.h"
#include "tests/game/geo/ValidatorTestSupport.h"

namespace game::geo {
namespace {

using testing::ElementsAre;
using vuvad::LogLevel;
using vuvad::Preferences;
using vuvad::StandInAnswer;

// ---- readers on real answer shapes ----

TEST(ConsensusReaders, ReadRecordedAnswers) {
    // One row per recorded answer; the parser name decides which reader handles the sample.
    struct Case {
        const char* parser;
        const char* sample;
        bool valid;
        const char* city;
        const char* province;
        const char* country;
        const char* ip;
        float confidence;
    };
    // Confidence goes with the parser and is set even for an invalid answer, as the failed IPAPI
    // row shows. Without a usable city an IPInfo answer is invalid, while a MyIP answer stays
    // valid under the placeholder 未知城市. Names without a translation lose their inner spaces, so
    // "Hong Kong" becomes HongKong as a city but keeps its space as a country.
    const Case cases[] = {
        {"IPAPI", "ip-api_zh-CN_Guangzhou_ihmily.json", true, "广州", "广东", "中国", "121.8.215.106", 0.85f},
        // As recorded, indented: "status": "success" with a space is a success too.
        {"IPAPI", "ip-api_full-fields_zh-CN_24.48.0.1_bk-rs.json", true, "蒙特利尔", "Quebec", "加拿大", "24.48.0.1", 0.85f},
        {"IPAPI", "ip-api_fail_invalid-query_bk-rs.json", false, "", "", "", "24", 0.85f},
        {"IPAPICo", "ipapi-co_Guangzhou_ihmily.json", true, "广州", "Guangdong", "China", "121.8.215.106", 0.8f},
        {"IPAPICo", "ipapi-co_HongKong_region-null_ihmily.json", true, "HongKong", "", "Hong Kong", "8.210.158.178", 0.8f},
        {"MyIP", "myip_HongKong_ihmily.json", true, "未知城市", "", "Hong Kong", "8.210.158.178", 0.5f},
        {"IPInfo", "ipinfo_8.8.8.8_geocoder.json", true, "MountainView", "California", "US", "8.8.8.8", 0.75f},
        {"IPInfo", "ipinfo_widget-demo_Shenzhen_nested_ihmily.json", true, "深圳", "Guangdong", "CN", "121.8.215.106", 0.75f},
        {"IPInfo", "ipinfo-lite_8.8.8.8_geocoder.json", false, "", "", "United States", "8.8.8.8", 0.75f},
        // Generic: no translation, so the English name stays.
        {"Other", "freeipapi_Guangzhou_ihmily.json", true, "Guangzhou", "", "", "", 0.65f},
        {"Other", "pconline_ipJson_json-true_Guangzhou_ihmily.json", true, "广州", "", "", "121.8.215.106", 0.65f},
        {"Other", "baidu-qifu_Fuzhou_ihmily.json", true, "福州", "", "中国", "222.79.47.251", 0.65f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        // A new detail for each row keeps fields of the previous sample from filling gaps in this
        // one.
        VerificationDetail d;
        // Just the indented sample is passed as recorded, because its spacing is what that row
        // tests; the others are compacted first.
        const bool pretty = std::string(c.sample).find("full-fields") != std::string::npos;
        ConsensusAnswers::ReadAnswer(c.parser, pretty ? validator_test::Sample(c.sample) : validator_test::CompactSample(c.sample), d);
        EXPECT_EQ(d.isValid, c.valid);
        EXPECT_EQ(d.city, c.city);
        EXPECT_EQ(d.province, c.province);
        EXPECT_EQ(d.country, c.country);
        EXPECT_EQ(d.ip, c.ip);
        EXPECT_FLOAT_EQ(d.confidence, c.confidence);
    }
}

// The counterpart of the indented sample: the success status must also be recognised without a
// space after the colon.
TEST(ConsensusReaders, CompactIpApiAnswerIsValid) {
    VerificationDetail d;
    ConsensusAnswers::ReadAnswer(
        "IPAPI", R"({"status":"success","country":"中国","regionName":"北京","city":"北京市","query":"1.2.3.4"})", d);
    EXPECT_TRUE(d.isValid);
    EXPECT_EQ(d.city, "北京");
}

TEST(ConsensusReaders, CitiesThatNormaliseToNothingDoNotVote) {
    VerificationDetail d;
    // The space, 市 and 区 are all removed, which leaves no name to vote for.
    ConsensusAnswers::ReadAnswer("IPInfo", R"({"city":"市 区"})", d);
    EXPECT_FALSE(d.isValid);
    // The same detail is used again, so this read has to turn isValid from false back to true. A
    // blank city does not disqualify a MyIP answer; it gets the placeholder.
    ConsensusAnswers::ReadAnswer("MyIP", R"({"city":"  ","country":"中国"})", d);
    EXPECT_TRUE(d.isValid);
    EXPECT_EQ(d.city, "未知城市");
}

// Values are found by searching the text, not by parsing JSON, and the cases record what follows
// from that.
TEST(ConsensusReaders, ExtractorTakesOnlyNonEmptyQuotedValues) {
    struct Case {
        const char* body;
        std::optional<std::string> city;
    };
    // The first match wins even inside a nested object, and key case matters. A value ends at the
    // next quote, escaped or not, so say \"hi\" yields say and a backslash. Line breaks may be
    // part of a value, but without a closing quote there is none.
    const Case cases[] = {
        {R"({"city" :  "上海"})", "上海"},
        {R"({"city":""})", std::nullopt},
        {R"({"city":12})", std::nullopt},
        {R"({"City":"x"})", std::nullopt},
        {R"({"a":{"city":"nested"},"city":"top"})", "nested"},
        {R"({"city":"say \"hi\""})", "say \\"},
        {"{\"city\":\"two\nlines\"}", "two\nlines"},
        {R"({"city":"unterminated)", std::nullopt},
        {"", std::nullopt},
    };
    // The body is printed on failure, since the rows have no names.
    for (const auto& c : cases) EXPECT_EQ(ConsensusAnswers::ExtractValue(c.body, "city"), c.city) << c.body;
}

TEST(ConsensusReaders, NormaliseAndTranslate) {
    EXPECT_EQ(ConsensusAnswers::NormalizeCity("北京市"), "北京");
    EXPECT_EQ(ConsensusAnswers::NormalizeCity(" 朝阳区 "), "朝阳");
    // The characters 县, 市 and 区 are removed wherever they stand, not just at the end: four
    // characters shrink to 城.
    EXPECT_EQ(ConsensusAnswers::NormalizeCity("县城市区"), "城");
    // Tabs and the full-width space U+3000 count as whitespace too.
    EXPECT_EQ(ConsensusAnswers::NormalizeCity("\t北京\u3000"), "北京");
    // A known name followed by a separate word is still translated, and the extra word is dropped.
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("Shanghai Shi"), "上海");
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("Xi'an Shi"), "西安");
    // A key inside a longer word is another city.
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("Xiangtan"), "Xiangtan");
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("Xianning"), "Xianning");
    // Wuhan is followed directly by more letters, so it does not match as a whole word.
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("Wuhanshi"), "Wuhanshi");
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("Xi'an"), "西安");
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("People's Republic of China"), "中国");
    // Lookup is case-sensitive, and names without a match come back unchanged.
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("beijing"), "beijing");
    EXPECT_EQ(ConsensusAnswers::TranslateToChinese("Tokyo"), "Tokyo");
}

// ---- the component against stand-ins ----

class ConsensusTest : public validator_test::ValidatorFixture {
protected:
    static constexpr const char* kIpApi = "/ip-api/json/";
    static constexpr const char* kIpapiCo = "/ipapi/json/";
    static constexpr const char* kMyIp = "/myip/";
    static constexpr const char* kIpInfo = "/ipinfo/json";

    // The service list is assigned first because the following lines change its entries in place.
    // Every component made here uses the same preferences, so a second one in a test sees what the
    // first stored.
    IPConsensusValidator* Make() {
        auto* v = Add<IPConsensusValidator>();
        v->freeAPIs = IPConsensusValidator::BuiltInServices();
        v->freeAPIs[0].url = server.Url(std::string(kIpApi) + "?lang=zh-CN&fields=status,country,regionName,city,query");
        v->freeAPIs[1].url = server.Url(kIpapiCo);
        v->freeAPIs[2].url = server.Url(kMyIp);
        v->freeAPIs[3].url = server.Url(kIpInfo);
        // Here the value counts extra attempts, so 0 still sends one request per service and keeps
        // retry waits out of the other tests.
        v->maxRetries = 0;
        v->OnConsensusReached.Add([this](const MultiAPIVerification& r) { results.push_back(r); });
        v->OnVerificationFailed.Add([this](const std::string& e) { failures.push_back(e); });
        v->OnProgressUpdate.Add([this](float p) { progress.push_back(p); });
        return v;
    }
    // True says that the run ended in time, not that it succeeded; results and failures tell the
    // two apart.
    bool Run(IPConsensusValidator* v, double maxSeconds = 10) {
        v->StartVerification();
        return RunUntil([v] { return !v->isVerifying(); }, maxSeconds);
    }
    // The city is inserted unescaped, so it must not contain quotes or backslashes. The status has
    // to be "success" for the answer to count.
    static std::string IpApiBody(const std::string& city) {
        return R"({"status":"success","country":"中国","regionName":"某省","city":")" + city + R"(","query":"1.2.3.4"})";
    }
    // Writes the data and its time as a pair, because the age check needs both. The age is
    // relative to GeoClock and is cut to whole seconds: 5.5 hours become 19800 seconds.
    void StoreCache(const MultiAPIVerification& r, double hoursAgo) {
        Preferences::SetString(IPConsensusValidator::kCacheDataKey, vuvad::WriteJson(r));
        const auto at = GeoClock::Now().value - std::chrono::seconds(static_cast<long>(hoursAgo * 3600));
        Preferences::SetString(IPConsensusValidator::kCacheTimeKey, vuvad::FormatRoundTripLocalTime(at));
    }

    // The three vectors grow across runs, so tests that run more than once clear them before
    // counting again.
    std::vector<MultiAPIVerification> results;
    std::vector<std::string> failures;
    // A run starts at 0.1 and spreads 0.7 over its services: with four of them each adds 0.7 / 4 =
    // 0.175, whether it succeeds or fails. A result then sets 1.0.
    std::vector<float> progress;
};

// A single answer from IP-API carries three votes, which is enough for a consensus without a
// second service.
TEST_F(ConsensusTest, OneWeightyServiceIsAConsensusAndBeijingIsBlocked) {
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("北京市")));
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.city, "北京");
    EXPECT_EQ(r.voteCount, 3);
    EXPECT_TRUE(r.consensusReached);
    // 0.85 from the reader, times 1.1 for the consensus, times 0.5 for a blocked city, gives
    // 0.4675.
    EXPECT_FLOAT_EQ(r.confidence, 0.4675f);
    EXPECT_TRUE(r.isBlocked);
    EXPECT_FALSE(r.accessAllowed);
    EXPECT_EQ(r.blockedReason, "城市 北京 在屏蔽列表中");
    EXPECT_THAT(r.sources, ElementsAre("IP-API"));
    EXPECT_EQ(r.ip, "1.2.3.4");
    EXPECT_EQ(r.province, "某省");
    EXPECT_TRUE(failures.empty());
    // 0.1, then one step per service, then 1.0.
    EXPECT_THAT(progress, ElementsAre(0.1f, 0.275f, 0.45f, 0.625f, 0.8f, 1.0f));

    // Stored with keys in field order, and the time in round-trip form.
    const std::string stored = Preferences::GetString(IPConsensusValidator::kCacheDataKey);
    // The text is compared character by character, so renaming or reordering a field of the record
    // breaks this check. 0.46750006 is the float after rounding in the multiplications; the check
    // above allows for that small difference. The timestamp is taken from the result because it
    // changes with each run.
    EXPECT_EQ(stored, R"({"success":true,"ip":"1.2.3.4","city":"北京","province":"某省","country":"中国",)"
                      R"("confidence":0.46750006,"sources":["IP-API"],"voteCount":3,"consensusReached":true,)"
                      R"("isBlocked":true,"accessAllowed":false,"blockedReason":"城市 北京 在屏蔽列表中",)"
                      R"("timestamp":")" + r.timestamp + R"(","error":""})");
    // The stored time must parse again, since the cache's age is worked out from it.
    EXPECT_TRUE(vuvad::ParseRoundTripLocalTime(Preferences::GetString(IPConsensusValidator::kCacheTimeKey)));
    EXPECT_EQ(vuvad::FormatLocalTime(*vuvad::ParseRoundTripLocalTime(
                  Preferences::GetString(IPConsensusValidator::kCacheTimeKey))).size(), 19u);

    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "IP-API 验证成功: 北京"));
    // Paths with no registered answer give 404, so the other three services fail here without
    // spoiling the result.
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "IPAPICo 请求失败: HTTP/1.1 404 Not Found"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info,
                               "=== 验证结果 ===\n城市: 北京\n省份: 某省\n国家: 中国\nIP: 1.2.3.4\n置信度: 47%\n"
                               "投票数: 3\n达成共识: True\n数据源: IP-API\n是否屏蔽: True\n允许访问: False\n"
                               "屏蔽原因: 城市 北京 在屏蔽列表中"));
    // The preferences file on disk has it too: every write is flushed.
    Preferences::Close();
    // Reading the file again shows that the stored text reached the disk unchanged.
    Preferences::Open(dir.Path() / "prefs.json");
    EXPECT_EQ(Preferences::GetString(IPConsensusValidator::kCacheDataKey), stored);
}

TEST_F(ConsensusTest, HeavierVoteWinsAndTiesGoToTheHigherAverage) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> answers;
        const char* city;
        int votes;
        float confidence;
        bool blocked;
    };
    // In "weights" three votes beat two, and 0.85 * 1.1 = 0.935. In "tie" both cities have two
    // votes, so the average of 0.8 beats 0.75 and gives 0.8 * 1.1 = 0.88. In "agreement" both
    // spellings become 上海, so 2 + 2 = 4 votes; the average (0.75 + 0.8) / 2 = 0.775 is raised by
    // 1.1 and halved because the city is blocked.
    const Case cases[] = {
        {"weights", {{kIpApi, IpApiBody("天津")}, {kIpapiCo, R"({"city":"Beijing"})"}}, "天津", 3, 0.935f, false},
        {"tie", {{kIpapiCo, R"({"city":"Tianjin Shi"})"}, {kIpInfo, R"({"city":"珠海"})"}}, "TianjinShi", 2, 0.88f, false},
        {"agreement", {{kIpInfo, R"({"city":"Shanghai Shi"})"}, {kIpapiCo, R"({"city":"上海市"})"}}, "上海", 4,
         0.5 * 0.775f * 1.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        // The previous case stored its consensus, which would otherwise answer this one without
        // any request.
        Preferences::DeleteAll();
        // All paths go back to 404 before the answers of this case are set; otherwise a service
        // from the previous case would still vote.
        for (const char* path : {kIpApi, kIpapiCo, kMyIp, kIpInfo}) server.On(path, StandInAnswer::Text("", 404));
        for (const auto& [path, body] : c.answers) server.On(path, StandInAnswer::Json(body));
        auto* v = Make();
        ASSERT_TRUE(Run(v));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].city, c.city);
        EXPECT_EQ(results[0].voteCount, c.votes);
        // The expected product is partly computed in double, so a small tolerance absorbs the
        // rounding.
        EXPECT_NEAR(results[0].confidence, c.confidence, 1e-6);
        EXPECT_EQ(results[0].isBlocked, c.blocked);
        vuvad::Destroy(v->gameObject());
        Frames(1);
    }
}

// One vote is too few for a consensus, so the best single answer is used instead and marked as
// such.
TEST_F(ConsensusTest, LoneLightAnswerIsTheBestSingleResultAndIsNotCached) {
    server.On(kMyIp, StandInAnswer::Json(validator_test::Sample("myip_HongKong_ihmily.json")));
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].city, "未知城市");
    // MyIP's 0.5 is multiplied by 0.8 for a result without consensus.
    EXPECT_FLOAT_EQ(results[0].confidence, 0.4f);
    EXPECT_FALSE(results[0].consensusReached);
    EXPECT_EQ(results[0].voteCount, 1);
    EXPECT_FALSE(results[0].isBlocked);
    EXPECT_TRUE(results[0].accessAllowed);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "使用单个最佳结果: MyIP - 未知城市"));
    EXPECT_FALSE(Preferences::HasKey(IPConsensusValidator::kCacheDataKey));
    // The result is left out of the cache but still kept as the last result, which is a separate
    // store.
    ASSERT_TRUE(v->GetLastResult());
    EXPECT_EQ(v->GetLastResult()->city, "未知城市");
}

TEST_F(ConsensusTest, EveryWayAServiceFailsEndsInOneFailure) {
    // HTTP succeeds here, but the status in the body says otherwise, so this counts as an invalid
    // answer and not as a failed request.
    server.On(kIpApi, StandInAnswer::Json(R"({"status":"fail","message":"invalid query"})"));
    server.On(kIpapiCo, StandInAnswer::Drop());
    // An empty body with code 200 is also an invalid answer.
    server.On(kMyIp, StandInAnswer::Json("", 200));
    server.On(kIpInfo, StandInAnswer::Json("<html>busy</html>", 503));
    auto* v = Make();
    v->freeAPIs.push_back({"Slow", server.Url("/slow"), false, "", true, 1, 1, "Other"});
    // The answer comes after 2.5 seconds, past the one-second timeout of this service.
    server.On("/slow", StandInAnswer::Json(R"({"city":"上海"})").After(std::chrono::milliseconds(2500)));
    ASSERT_TRUE(Run(v));
    EXPECT_TRUE(results.empty());
    EXPECT_THAT(failures, ElementsAre("所有API验证都失败了"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "验证失败: 所有API验证都失败了"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "IP-API 验证失败: 无效响应"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "MyIP 验证失败: 无效响应"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "IPInfo 请求失败: HTTP/1.1 503 Service Unavailable"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "Slow 请求失败: Request timeout"));
    // Five services, one warning each: none fails silently and none is reported twice.
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 5u);
    // No final progress after a failure.
    EXPECT_EQ(progress.back(), 0.8f);
    EXPECT_FALSE(v->GetLastResult());
}

TEST_F(ConsensusTest, StoredResultStandsInWhenEveryServiceFailsWhateverItsAge) {
    MultiAPIVerification old;
    old.success = true;
    old.city = "天津";
    // At 30 hours the result is too old to skip the requests, but it may still stand in once they
    // have all failed.
    StoreCache(old, 30);
    auto* v = Make();
    ASSERT_TRUE(Run(v));
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].city, "天津");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "使用上次缓存的结果"));
    // Four requests prove that the stored result was used after asking and not as a shortcut.
    EXPECT_EQ(server.Requests().size(), 4u);
    // A stored failure is no stand-in.
    old.success = false;
    StoreCache(old, 1);
    results.clear();
    ASSERT_TRUE(Run(v));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(ConsensusTest, CacheServesForItsLifeWithoutAnyRequest) {
    MultiAPIVerification cached;
    cached.success = true;
    cached.city = "天津";
    // The answer names another city than the cache, so the city in the result tells which source
    // was used.
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("珠海")));
    struct Case {
        double hoursAgo;
        const char* city;
        std::size_t requests;
    };
    // Five hours is within the cache's life and causes no request; at seven hours all four
    // services are asked and the new answer wins.
    for (const Case& c : {Case{5, "天津", 0}, Case{7, "珠海", 4}}) {
        SCOPED_TRACE(c.hoursAgo);
        results.clear();
        progress.clear();
        server.ClearRequests();
        StoreCache(cached, c.hoursAgo);
        auto* v = Make();
        ASSERT_TRUE(Run(v));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].city, c.city);
        EXPECT_EQ(server.Requests().size(), c.requests);
        EXPECT_EQ(log.ContainsAt(LogLevel::Info, "使用缓存验证结果"), c.requests == 0);
        // A cached result skips the steps per service, so progress jumps from 0.1 to 1.0.
        if (c.requests == 0) {
            EXPECT_THAT(progress, ElementsAre(0.1f, 1.0f));
        }
        // The second case checks that the cache message is absent, so the first case's message has
        // to go.
        log.Clear();
        vuvad::Destroy(v->gameObject());
        Frames(1);
    }
}

TEST_F(ConsensusTest, BrokenStoredValuesCountAsAbsent) {
    // No text at all, cut-off JSON, a string where a boolean belongs, and an array where an object
    // belongs.
    for (const char* data : {"", "{", R"({"success":"yes"})", "[true]"}) {
        SCOPED_TRACE(data);
        Preferences::SetString(IPConsensusValidator::kCacheDataKey, data);
        // The time is fresh, so the data alone must cause the rejection.
        Preferences::SetString(IPConsensusValidator::kCacheTimeKey, vuvad::FormatRoundTripLocalTime(GeoClock::Now().value));
        results.clear();
        failures.clear();
        auto* v = Make();
        ASSERT_TRUE(Run(v));
        EXPECT_TRUE(results.empty());
        // No service has an answer registered, and broken data cannot stand in, so the run ends in
        // a failure.
        EXPECT_EQ(failures.size(), 1u);
    }
    // A broken time, or one outside the calendar the clock can hold, only skips the shortcut.
    MultiAPIVerification cached;
    cached.success = true;
    cached.city = "天津";
    Preferences::SetString(IPConsensusValidator::kCacheDataKey, vuvad::WriteJson(cached));
    // Now the data is good and the time is not: the services are asked, and after they fail the
    // stored city still stands in, because that step ignores age.
    for (const char* time : {"yesterday", "0001-01-01T00:00:00.0000000+00:00", "9999-12-31T23:59:59.9999999+00:00"}) {
        SCOPED_TRACE(time);
        Preferences::SetString(IPConsensusValidator::kCacheTimeKey, time);
        // The check for four requests applies to one pass, so earlier requests are cleared.
        server.ClearRequests();
        results.clear();
        auto* v = Make();
        ASSERT_TRUE(Run(v));
        EXPECT_EQ(server.Requests().size(), 4u);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].city, "天津");
    }
}

TEST_F(ConsensusTest, RetriesWaitHalfASecondThenASecond) {
    // An error status and an empty object with code 200 both count as failed attempts and lead to
    // a retry.
    server.OnSequence(kIpApi, {StandInAnswer::Text("", 500), StandInAnswer::Json("{}"), StandInAnswer::Json(IpApiBody("天津"))});
    auto* v = Make();
    v->maxRetries = 2;
    // With the cache on, the first run's success could answer the second run, which is meant to
    // fail.
    v->enableCache = false;
    // With the other services inactive, the second run depends on IP-API alone, so its failure
    // ends the run in one too.
    for (auto& api : v->freeAPIs)
        if (api.name != "IP-API") api.isActive = false;
    ASSERT_TRUE(Run(v));
    auto requests = server.RequestsTo(kIpApi);
    ASSERT_EQ(requests.size(), 3u);
    // Waits are measured from the previous answer to the next request, so the server's own time is
    // not counted. The second wait is twice the first.
    EXPECT_GE(Gap(requests[0].answered, requests[1].received), 0.5);
    EXPECT_GE(Gap(requests[1].answered, requests[2].received), 1.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].city, "天津");

    // A service that never answers well is asked maxRetries + 1 times, then does not vote.
    server.ClearRequests();
    server.On(kIpApi, StandInAnswer::Text("", 500));
    results.clear();
    ASSERT_TRUE(Run(v));
    EXPECT_EQ(server.RequestsTo(kIpApi).size(), 3u);
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(ConsensusTest, ParallelRequestsOverlapAndSequentialOnesDoNot) {
    for (const char* path : {kIpApi, kIpapiCo, kMyIp, kIpInfo})
        server.On(path, StandInAnswer::Json(IpApiBody("天津")).After(std::chrono::milliseconds(300)));
    auto* v = Make();
    v->enableCache = false;
    ASSERT_TRUE(Run(v));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // All four must arrive before the first answer goes out, which is possible only if none waits
    // for another.
    for (const auto& r : requests) EXPECT_LT(r.received, requests[0].answered) << r.path;

    server.ClearRequests();
    v->enableParallelRequests = false;
    ASSERT_TRUE(Run(v));
    requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // In sequence, each request may arrive only after the previous answer has been sent.
    for (std::size_t i = 1; i < requests.size(); ++i) EXPECT_GE(requests[i].received, requests[i - 1].answered);
    // The first and last paths confirm that services are asked in list order.
    EXPECT_EQ(requests[0].path, kIpApi);
    EXPECT_EQ(requests[3].path, kIpInfo);
}

TEST_F(ConsensusTest, OverallTimeLimitDropsLateAnswers) {
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("天津")));
    server.On(kIpapiCo, StandInAnswer::Json(R"({"city":"Beijing"})").After(std::chrono::milliseconds(3000)));
    auto* v = Make();
    v->verificationTimeout = 0.5f;
    v->enableCache = false;
    // The limit per service is raised well above the 3-second delay, so the overall limit of 0.5
    // seconds is what drops the late answer.
    for (auto& api : v->freeAPIs) api.timeout = 10;
    // The guard is shorter than the delay: a run that waited for the late answer would fail here.
    ASSERT_TRUE(Run(v, 2.5));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_THAT(results[0].sources, ElementsAre("IP-API"));

    // Sequentially, the limit stops further services from being asked.
    server.ClearRequests();
    // The answer needs 0.7 seconds, longer than the overall limit. It is still used, but no
    // further service is started after it.
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("天津")).After(std::chrono::milliseconds(700)));
    v->enableParallelRequests = false;
    results.clear();
    // The warnings counted below must come from the sequential run alone.
    log.Clear();
    ASSERT_TRUE(Run(v, 5));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 2u);  // once in the completion step, once before the next service
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "验证超时"));
    ASSERT_EQ(results.size(), 1u);
}

TEST_F(ConsensusTest, RequestsCarryTheCacheBusterAndTheHeaders) {
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("天津")));
    auto* v = Make();
    // Ticks are read on both sides of the run, so the value in the query has to lie between them.
    const auto before = LocalTicks(GeoClock::Now());
    ASSERT_TRUE(Run(v));
    const auto after = LocalTicks(GeoClock::Now());
    auto ipApi = server.RequestsTo(kIpApi);
    ASSERT_EQ(ipApi.size(), 1u);
    const std::string prefix = "lang=zh-CN&fields=status,country,regionName,city,query&_t=";
    // This has to stop the test on failure, because the next line cuts off the prefix by length
    // and converts the rest to a number.
    ASSERT_EQ(ipApi[0].query.rfind(prefix, 0), 0u) << ipApi[0].query;
    const auto ticks = std::stoll(ipApi[0].query.substr(prefix.size()));
    EXPECT_GE(ticks, before);
    EXPECT_LE(ticks, after);
    EXPECT_EQ(ipApi[0].Header("User-Agent"), "ConsensusValidator/1.0");
    EXPECT_EQ(ipApi[0].Header("Accept"), "application/json");
    auto ipapiCo = server.RequestsTo(kIpapiCo);
    ASSERT_EQ(ipapiCo.size(), 1u);
    // This URL has no query of its own, so the parameter comes first.
    EXPECT_EQ(ipapiCo[0].query.rfind("_t=", 0), 0u);
    // The User-Agent depends on the service; IPAPICo gets a browser-like one.
    EXPECT_EQ(ipapiCo[0].Header("User-Agent"), "Mozilla/5.0");
}

TEST(ConsensusCacheBuster, CountsLocalTicksFromYearOne) {
    const DateTime epoch{};
    const std::time_t zero = 0;
    std::tm local{};
    // The offset that applied at the epoch is taken from the machine's time zone, so the expected
    // value holds in any zone.
    localtime_r(&zero, &local);
    // A tick is 100 nanoseconds, so one second of offset is 10000000 ticks. The constant is the
    // tick count from year one to the Unix epoch.
    EXPECT_EQ(LocalTicks(epoch), 621355968000000000 + local.tm_gmtoff * 10000000);
    // 1234567 ns are 12345.67 ticks; the fraction is dropped.
    EXPECT_EQ(LocalTicks(DateTime{epoch.value + std::chrono::nanoseconds(1234567)}) - LocalTicks(epoch), 12345);
    EXPECT_EQ(AppendQueryParameter("http://h/a?b=1", "_t=5"), "http://h/a?b=1&_t=5");
    EXPECT_EQ(AppendQueryParameter("http://h/a", "_t=5"), "http://h/a?_t=5");
}

TEST_F(ConsensusTest, SecondStartWhileRunningOnlyWarns) {
    // The delay makes sure that the first run is still waiting when the second start comes.
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("天津")).After(std::chrono::milliseconds(200)));
    auto* v = Make();
    v->StartVerification();
    v->StartVerification();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "验证正在进行中..."));
    ASSERT_TRUE(RunUntil([v] { return !v->isVerifying(); }));
    EXPECT_EQ(server.RequestsTo(kIpApi).size(), 1u);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ConsensusTest, HidingTheObjectMidRunLetsALaterRunStart) {
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("天津")).After(std::chrono::milliseconds(300)));
    auto* v = Make();
    v->StartVerification();
    // One frame gets the run under way before the object is hidden.
    Frames(1);
    v->gameObject().SetActive(false);
    v->gameObject().SetActive(true);
    // The flag must clear as soon as the object is hidden; if it stayed set, the next start would
    // just warn.
    EXPECT_FALSE(v->isVerifying());
    ASSERT_TRUE(Run(v));
    // The abandoned run must not report, so only the later one adds a result.
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ConsensusTest, ForceRevalidationClearsTheCacheFirst) {
    MultiAPIVerification cached;
    cached.success = true;
    cached.city = "天津";
    // One hour old, this entry would normally be served, so getting 珠海 proves that it was cleared
    // before the run.
    StoreCache(cached, 1);
    server.On(kIpApi, StandInAnswer::Json(IpApiBody("珠海")));
    auto* v = Make();
    // This call starts the run itself, so the test only waits for the end and does not use Run.
    v->ForceRevalidation();
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "缓存已清除"));
    ASSERT_TRUE(RunUntil([v] { return !v->isVerifying(); }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].city, "珠海");
}

TEST_F(ConsensusTest, LastResultSurvivesThroughThePreferences) {
    // Everything stored here must precede Make, because the component has to pick it up without a
    // run.
    Preferences::SetString(IPConsensusValidator::kMarkerKey, "kept");
    MultiAPIVerification last;
    last.success = true;
    last.city = "天津";
    Preferences::SetString(IPConsensusValidator::kLastResultKey, vuvad::WriteJson(last));
    auto* v = Make();
    ASSERT_TRUE(v->GetLastResult());
    EXPECT_EQ(v->GetLastResult()->city, "天津");
    // An existing marker is left alone; the default "{}" is written only when there is none.
    EXPECT_EQ(Preferences::GetString(IPConsensusValidator::kMarkerKey), "kept");

    server.On(kIpApi, StandInAnswer::Json(IpApiBody("珠海")));
    ASSERT_TRUE(Run(v));
    vuvad::Destroy(v->gameObject());
    Frames(1);
    MultiAPIVerification saved;
    // After the object is gone, the new result must be in the preferences in a form that reads
    // back.
    ASSERT_TRUE(vuvad::ReadJsonText(Preferences::GetString(IPConsensusValidator::kLastResultKey), saved));
    EXPECT_EQ(saved.city, "珠海");

    // A fresh store gets the marker; a broken last result is ignored.
    Preferences::DeleteAll();
    Preferences::SetString(IPConsensusValidator::kLastResultKey, "{broken");
    auto* fresh = Make();
    EXPECT_FALSE(fresh->GetLastResult());
    EXPECT_EQ(Preferences::GetString(IPConsensusValidator::kMarkerKey), "{}");
}

TEST_F(ConsensusTest, BlockListMatchesExactlyAfterNormalising) {
    auto* v = Make();
    EXPECT_TRUE(v->IsCityBlocked("北京市"));
    // Spaces inside the name are removed as well, not just those at its ends.
    EXPECT_TRUE(v->IsCityBlocked(" 上 海 "));
    // The names must be equal after normalising: neither a longer name containing 北京 nor a part of
    // it is blocked.
    EXPECT_FALSE(v->IsCityBlocked("北京朝阳"));
    EXPECT_FALSE(v->IsCityBlocked("京"));
    EXPECT_FALSE(v->IsCityBlocked(""));
    v->AddBlockedCity("天津");
    v->AddBlockedCity("天津");
    EXPECT_TRUE(v->IsCityBlocked("天津市"));
    // The second add of 天津 changes nothing, so the count has grown by one.
    EXPECT_EQ(v->GetBlockedCities().size(), 16u);
    v->RemoveBlockedCity("北京");
    // Removing a city that is not listed still logs a line, whereas a repeated add does not.
    v->RemoveBlockedCity("拉萨");
    EXPECT_FALSE(v->IsCityBlocked("北京"));
    EXPECT_THAT(Texts(LogLevel::Info),
                ElementsAre("已添加屏蔽城市: 天津", "已移除屏蔽城市: 北京", "已移除屏蔽城市: 拉萨"));
    log.Clear();
    // The check reads the current list, so 北京, removed above, is reported as not blocked.
    v->TestCityBlocking();
    EXPECT_THAT(Texts(LogLevel::Info), ElementsAre("北京: 未屏蔽", "上海: 已屏蔽", "广州: 已屏蔽", "深圳: 已屏蔽",
                                                   "杭州: 已屏蔽", "成都: 已屏蔽", "重庆: 已屏蔽", "武汉: 已屏蔽"));
}

TEST_F(ConsensusTest, CacheStatusNamesTheCityAndItsAge) {
    auto* v = Make();
    // Nothing is stored yet; an empty cache and an expired one share the same message.
    v->ShowCacheStatus();
    MultiAPIVerification cached;
    cached.success = true;
    cached.city = "天津";
    // The age is shown in whole hours, so 5.5 prints as 5.0. The entry is still valid at 5.5 hours
    // and expired at 6.5.
    StoreCache(cached, 5.5);
    v->ShowCacheStatus();
    StoreCache(cached, 6.5);
    v->ShowCacheStatus();
    EXPECT_THAT(Texts(LogLevel::Info), ElementsAre("缓存无效或已过期", "缓存有效: 天津 (5.0小时前)", "缓存无效或已过期"));
}

TEST_F(ConsensusTest, NoActiveServiceFailsAtOnce) {
    auto* v = Make();
    for (auto& api : v->freeAPIs) api.isActive = false;
    // The run ends without a request and with its own message, which tells this case apart from
    // services that were asked and failed.
    ASSERT_TRUE(Run(v));
    EXPECT_THAT(failures, ElementsAre("没有可用的API"));
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace game::geo
