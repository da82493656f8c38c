#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/geo/IPLocationAndBlock.h"
#include "tests/game/geo/GeoTestSupport.h"

namespace game::geo {
namespace {

using namespace std::chrono_literals;
using vuvad::LogLevel;
using vuvad::StandInAnswer;

// Records which hook the check ended in.
class RecordingCheck : public IPLocationAndBlock {
public:
    std::string outcome;  // "failed", "blocked", "normal"; empty while running
    std::string city;

protected:
    void OnLocationFailed() override { outcome = "failed"; }
    void OnCityBlocked(const std::string& c) override {
        outcome = "blocked";
        city = c;
    }
    void OnCityNormal(const std::string& c) override {
        outcome = "normal";
        city = c;
    }
};

std::string ZhCity(const std::string& city) { return R"({"status":"success","city":")" + city + "\"}"; }

const std::vector<std::string> kNames = {"ip-api-1", "ipapi-1", "ip-api-2", "ip-sb-1", "ipwhois-1", "geoip-db-1"};

class VotingTest : public ::testing::Test, public test::GeoFixture {
protected:
    VotingTest()
        : ipapi(test::TlsStandIn()), ipSb(test::TlsStandIn()), ipwhois(test::TlsStandIn()), geoipDb(test::TlsStandIn()) {}

    // Sets the answer of one request by its name.
    void Answer(const std::string& name, StandInAnswer answer) {
        if (name == "ip-api-1") ipApi.On("/json/", "lang=zh-CN&fields=city,status", std::move(answer));
        else if (name == "ip-api-2") ipApi.On("/json/", "lang=zh-CN&fields=city,status&timeout=5000", std::move(answer));
        else if (name == "ipapi-1") ipapi->On("/json/", "lang=zh-CN", std::move(answer));
        else if (name == "ip-sb-1") ipSb->On("/geoip", "lang=zh-CN", std::move(answer));
        else if (name == "ipwhois-1") ipwhois->On("/json/", std::move(answer));
        else if (name == "geoip-db-1") geoipDb->On("/json/", std::move(answer));
        else ADD_FAILURE() << name;
    }

    RecordingCheck* Create(const std::string& objectName = "Voting",
                           const std::function<void(RecordingCheck&)>& settings = {}) {
        auto* host = vuvad::GameObject::Create(objectName);
        host->SetActive(false);
        auto* check = host->AddComponent<RecordingCheck>();
        check->ipApiHost = test::HostOf(ipApi);
        check->ipapiHost = test::HostOf(*ipapi);
        check->ipSbHost = test::HostOf(*ipSb);
        check->ipwhoisHost = test::HostOf(*ipwhois);
        check->geoipDbHost = test::HostOf(*geoipDb);
        if (settings) settings(*check);
        host->SetActive(true);
        return check;
    }

    RecordingCheck* RunCheck(double guardGameSeconds = 120) {
        RecordingCheck* check = Create();
        EXPECT_TRUE(RunUntil([&] { return !check->outcome.empty(); }, guardGameSeconds));
        return check;
    }

    std::string Entry(const IPLocationAndBlock& check, const std::string& name) const {
        for (const auto& [key, value] : check.AllApiResults())
            if (key == name) return value;
        return "(none)";
    }

    vuvad::LogCapture log;
    vuvad::StandInServer ipApi;
    std::unique_ptr<vuvad::StandInServer> ipapi, ipSb, ipwhois, geoipDb;
};

TEST_F(VotingTest, BuildsTheSixRequestsFromTheHostSettings) {
    RecordingCheck* check = Create();
    const std::string http = "http://" + test::HostOf(ipApi);
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& api : check->LocationApis()) requests.emplace_back(api.Name, api.Url);
    EXPECT_EQ(requests, (std::vector<std::pair<std::string, std::string>>{
                            {"ip-api-1", http + "/json/?lang=zh-CN&fields=city,status"},
                            {"ipapi-1", "https://" + test::HostOf(*ipapi) + "/json/?lang=zh-CN"},
                            {"ip-api-2", http + "/json/?lang=zh-CN&fields=city,status&timeout=5000"},
                            {"ip-sb-1", "https://" + test::HostOf(*ipSb) + "/geoip?lang=zh-CN"},
                            {"ipwhois-1", "https://" + test::HostOf(*ipwhois) + "/json/"},
                            {"geoip-db-1", "https://" + test::HostOf(*geoipDb) + "/json/"},
                        }));
    EXPECT_EQ(check->BlockCities().size(), 15u);
    EXPECT_EQ(IPLocationAndBlock::Instance(), check);
    EXPECT_TRUE(check->gameObject().persistent());
}

TEST_F(VotingTest, ALoggedVoteReadsExactlyLikeThis) {
    Answer("ip-api-1", StandInAnswer::Json(ZhCity("北京市")));
    Answer("ipapi-1", StandInAnswer::Json(R"({"ip":"1.2.3.4","city":"北京","region":"北京"})"));
    Answer("ip-api-2", StandInAnswer::Json(ZhCity("上海市")));
    for (const char* name : {"ip-sb-1", "ipwhois-1", "geoip-db-1"}) Answer(name, StandInAnswer::Json("{}", 500));
    RecordingCheck* check = RunCheck();
    EXPECT_EQ(check->outcome, "blocked");
    EXPECT_EQ(check->city, "北京");

    const std::string failed = "请求失败：HTTP/1.1 500 Internal Server Error";
    EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{
                                             "=====【WebGL多重IP定位验证】开始执行=====",
                                             "-----【所有定位接口原始返回结果】-----",
                                             "ip-api-1：北京市",
                                             "ipapi-1：北京",
                                             "ip-api-2：上海市",
                                             "ip-sb-1：" + failed,
                                             "ipwhois-1：" + failed,
                                             "geoip-db-1：" + failed,
                                             "--------------------------------------",
                                             "-----【清洗后有效投票结果】（共3个）：北京，北京，上海-----",
                                             "-----【投票统计结果】-----",
                                             "北京：2票",
                                             "上海：1票",
                                             "--------------------------",
                                             "=====【WebGL多重IP定位验证】完成：最终投票城市→北京=====",
                                             "=====【城市屏蔽】当前城市北京属于屏蔽列表，执行屏蔽逻辑=====",
                                         }));
    auto warnings = log.Texts(LogLevel::Warning);
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "接口geoip-db-1" + failed + "，URL：https://" + test::HostOf(*geoipDb) + "/json/",
                            "接口ip-sb-1" + failed + "，URL：https://" + test::HostOf(*ipSb) + "/geoip?lang=zh-CN",
                            "接口ipwhois-1" + failed + "，URL：https://" + test::HostOf(*ipwhois) + "/json/",
                        }));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
}

TEST_F(VotingTest, TheMostNamedCityWinsAndTiesGoToTheEarlierRequest) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> cities;  // request name -> city answered; the rest fail
        std::string outcome, city;
        std::vector<std::string> valid;
        std::string line;  // a log line the case must write
    };
    const std::vector<Case> cases = {
        {"a 1-1 tie", {{"ip-api-1", "成都"}, {"ipapi-1", "天津市"}}, "blocked", "成都", {"成都", "天津"},
         "-----【投票并列】成都，天津均为1票，按接口优先级兜底-----"},
        {"the tie-break follows the request list, not the answer order",
         {{"ip-sb-1", "杭州"}, {"ipapi-1", "天津市"}, {"geoip-db-1", "杭州市"}, {"ip-api-2", "天津"}}, "normal", "天津",
         {"天津", "天津", "杭州", "杭州"}, "-----【投票并列】天津，杭州均为2票，按接口优先级兜底-----"},
        {"regions clean for the vote but not for the tie-break", {{"ip-api-1", "内蒙古自治区"}, {"ipapi-1", "西藏自治区"}},
         "failed", "", {"内蒙古", "西藏"}, "=====【WebGL多重IP定位验证】失败：投票无有效结果====="},
        {"an English name does not vote", {{"ip-api-1", "Beijing"}, {"ipapi-1", "北京"}}, "failed", "", {"北京"},
         "=====【WebGL多重IP定位验证】失败：有效结果仅1个，低于最小要求2个====="},
        {"a city off the list is normal", {{"ipwhois-1", "天津"}, {"geoip-db-1", "天津市"}, {"ip-sb-1", "上海"}},
         "normal", "天津", {"上海", "天津", "天津"}, "=====【城市验证】当前城市天津正常，执行业务逻辑====="},
        {"a municipality's long suffix goes before 市", {{"ip-api-1", "重庆直辖市"}, {"ipapi-1", "重庆市"}}, "blocked",
         "重庆", {"重庆", "重庆"}, "=====【城市屏蔽】当前城市重庆属于屏蔽列表，执行屏蔽逻辑====="},
        {"unknown names are dropped", {{"ip-api-1", "未知"}, {"ipapi-1", "Unknown"}, {"ip-api-2", "北京 市"}}, "failed", "",
         {"北京"}, "ip-api-2：北京市"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        for (const std::string& name : kNames) {
            auto it = c.cities.find(name);
            Answer(name, it == c.cities.end() ? StandInAnswer::Json("", 503) : StandInAnswer::Json(ZhCity(it->second)));
        }
        RecordingCheck* check = RunCheck();
        EXPECT_EQ(check->outcome, c.outcome);
        EXPECT_EQ(check->city, c.city);
        auto valid = check->ValidCityResults();
        auto expected = c.valid;
        // Names are collected in request order, whatever order the answers came in.
        EXPECT_EQ(valid, expected);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        vuvad::Destroy(check->gameObject());
        Frames(1);
    }
}

TEST_F(VotingTest, RequestsGoOutTogetherWithTheirHeadersAndFollowNoRedirect) {
    for (const std::string& name : kNames) Answer(name, StandInAnswer::Json(ZhCity("西安市")).After(300ms));
    // A redirect whose own body names a city: not followed, and its body does not vote.
    StandInAnswer redirect = StandInAnswer::Redirect(ipwhois->Url("/elsewhere")).After(300ms);
    redirect.body = ZhCity("上海市");
    Answer("ipwhois-1", redirect);
    ipwhois->On("/elsewhere", StandInAnswer::Json(ZhCity("西安")));
    RecordingCheck* check = RunCheck();
    EXPECT_EQ(check->outcome, "blocked");
    EXPECT_EQ(check->city, "西安");
    EXPECT_EQ(Entry(*check, "ipwhois-1"), "请求失败：HTTP/1.1 302 Found");
    EXPECT_EQ(check->ValidCityResults(), std::vector<std::string>(5, "西安"));
    EXPECT_TRUE(ipwhois->RequestsTo("/elsewhere").empty());

    std::vector<vuvad::StandInRequest> all = ipApi.Requests();
    for (auto* s : {ipapi.get(), ipSb.get(), ipwhois.get(), geoipDb.get()})
        for (auto& r : s->Requests()) all.push_back(r);
    ASSERT_EQ(all.size(), 6u);
    auto latestReceived = all[0].received, firstAnswered = all[0].answered;
    for (const auto& r : all) {
        latestReceived = std::max(latestReceived, r.received);
        firstAnswered = std::min(firstAnswered, r.answered);
        EXPECT_EQ(r.Header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/128.0.0.0 Safari/537.36");
        EXPECT_EQ(r.Header("Accept-Language"), "zh-CN,zh;q=0.9");
        EXPECT_EQ(r.Header("Accept"), "application/json,text/plain,*/*");
        EXPECT_EQ(r.Header("Content-Type"), "application/json;charset=utf-8");
    }
    EXPECT_LT(latestReceived, firstAnswered);
}

TEST_F(VotingTest, FailedRequestsRecordTheTransportText) {
    const int deadPort = vuvad::UnusedLoopbackPort();
    Answer("ip-api-1", StandInAnswer::Json(ZhCity("南京市")));
    Answer("ip-api-2", StandInAnswer::Json(ZhCity("南京")));
    Answer("ipapi-1", StandInAnswer::Drop());
    Answer("ip-sb-1", StandInAnswer::Text("not json at all"));
    Answer("ipwhois-1", StandInAnswer::Json(""));
    // Secrets in a host setting must not reach the log.
    RecordingCheck* check = Create("Voting", [&](RecordingCheck& c) {
        c.geoipDbHost = "user:hunter2@127.0.0.1:" + std::to_string(deadPort);
    });
    ASSERT_TRUE(RunUntil([&] { return !check->outcome.empty(); }));
    EXPECT_EQ(check->outcome, "blocked");
    EXPECT_EQ(Entry(*check, "ipapi-1"), "请求失败：Failed to receive data");
    EXPECT_EQ(Entry(*check, "ip-sb-1"), "解析无城市");
    EXPECT_EQ(Entry(*check, "ipwhois-1"), "解析无城市");
    EXPECT_EQ(Entry(*check, "geoip-db-1"), "请求失败：Cannot connect to destination host");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "接口geoip-db-1请求失败：Cannot connect to destination host，URL：https://user:***@127.0.0.1:" +
                                                      std::to_string(deadPort) + "/json/"));
    for (const auto& e : log.entries()) EXPECT_EQ(e.text.find("hunter2"), std::string::npos) << e.text;
}

TEST_F(VotingTest, ARequestGivesUpAfterTenSeconds) {
    for (const std::string& name : kNames) Answer(name, StandInAnswer::Json(ZhCity("福州")));
    Answer("geoip-db-1", StandInAnswer::Json(ZhCity("福州")).After(10500ms));
    RecordingCheck* check = RunCheck(/*guardGameSeconds=*/1000);
    EXPECT_EQ(Entry(*check, "geoip-db-1"), "请求失败：Request timeout");
    EXPECT_EQ(check->ValidCityResults().size(), 5u);
}

TEST_F(VotingTest, OnlyTheFirstInstanceAsksAnything) {
    for (const std::string& name : kNames) Answer(name, StandInAnswer::Json(ZhCity("武汉市")));
    RecordingCheck* first = Create("First");
    RecordingCheck* second = Create("Second");
    ASSERT_TRUE(RunUntil([&] { return !first->outcome.empty(); }));
    EXPECT_EQ(IPLocationAndBlock::Instance(), first);
    EXPECT_EQ(first->outcome, "blocked");
    // The copy asks nothing and reports nothing: it has no check of its own to fail.
    EXPECT_TRUE(second->LocationApis().empty());
    EXPECT_EQ(second->outcome, "");
    EXPECT_FALSE(second->gameObject().persistent());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
    EXPECT_EQ(ipApi.Requests().size(), 2u);
}

TEST_F(VotingTest, AnAnswerInAChineseCharsetVotesWithItsCity) {
    // The pconline service's answer as it sends it: GBK bytes, named in its Content-Type.
    StandInAnswer gbk = StandInAnswer::Text(test::Sample("pconline_Guangzhou_gbk.json"));
    gbk.contentType = "application/json; charset=GBK";
    for (const std::string& name : kNames) Answer(name, StandInAnswer::Json("", 503));
    Answer("ip-api-1", gbk);
    Answer("ipapi-1", StandInAnswer::Json(ZhCity("广州")));
    RecordingCheck* check = RunCheck();
    EXPECT_EQ(Entry(*check, "ip-api-1"), "广州市");
    EXPECT_EQ(check->outcome, "blocked");
    EXPECT_EQ(check->city, "广州");
}

TEST(VotingCityExtraction, ReadsOnlyAQuotedChineseCity) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {R"({"status":"success","city":"广州市"})", "广州市"},
        {test::Sample("ip-api_zh-CN_Guangzhou_ihmily.json"), "广州市"},
        {"{\n  \"city\" : \"北京 市\"\r\n}", "北京市"},
        {R"({"City":"深圳"})", "深圳"},
        {R"({"city":"Beijing","City":"北京"})", std::nullopt},
        {R"({"cityName":"北京"})", std::nullopt},
        {R"({"city":"未知"})", std::nullopt},
        {R"({"city":"Unknown"})", std::nullopt},
        {R"({"city":""})", std::nullopt},
        {R"({"city":"北京)", std::nullopt},
        {R"({"city":null})", std::nullopt},
        {R"({"city":"Hong Kong 香港"})", "HongKong香港"},
        {R"({"city":"\u5317\u4eac"})", std::nullopt},
        {test::Sample("ip-sb_geoip_Guangzhou_ihmily.json"), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [json, city] : cases) EXPECT_EQ(IPLocationAndBlock::GetCityFromJson(json), city) << json;
}

}  // namespace
}  // namespace game::geo
