#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/geo/GameController.h"
#include "game/geo/MultiAPILocationBlocker.h"
#include "tests/game/geo/GeoTestSupport.h"

namespace game::geo {
namespace {

using namespace std::chrono_literals;
using vuvad::StandInAnswer;
using Location = MultiAPILocationBlocker::LocationData;

APIEndpoint Endpoint(std::string name, std::string url, int priority = 0, float timeout = 5) {
    APIEndpoint e;
    e.name = std::move(name);
    e.url = std::move(url);
    e.priority = priority;
    e.timeout = timeout;
    return e;
}

std::string CityJson(const std::string& city, const std::string& region) {
    return R"({"city":")" + city + R"(","region":")" + region + R"(","country":"China","ip":"1.2.3.4"})";
}

struct Completion {
    std::string result;
    std::optional<Location> location;
    bool blocked;
};

class BlockerTest : public ::testing::Test, public test::GeoFixture {
protected:
    BlockerTest() {
        blocker = vuvad::GameObject::Create("Blocker")->AddComponent<MultiAPILocationBlocker>();
        blocker->OnStatusUpdate.Add([this](const std::string& m) { status.push_back({vuvad::Time::timeAsDouble(), m}); });
        blocker->OnCheckComplete.Add([this](const std::string& r, const std::optional<Location>& l, bool b) {
            completions.push_back({r, l, b});
        });
    }

    bool Run() {
        blocker->Revalidate();
        return RunUntil([&] { return !blocker->IsChecking(); });
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& [t, m] : status) out.push_back(m);
        return out;
    }
    bool Has(const std::string& line) const {
        auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Game time of the first status line that starts with `prefix`, from the n-th match on.
    double TimeOf(const std::string& prefix, int nth = 0) const {
        for (const auto& [t, m] : status)
            if (m.starts_with(prefix) && nth-- == 0) return t;
        ADD_FAILURE() << "no status line starting with " << prefix;
        return 0;
    }

    vuvad::LogCapture log;
    vuvad::StandInServer server;
    MultiAPILocationBlocker* blocker = nullptr;
    std::vector<std::pair<double, std::string>> status;
    std::vector<Completion> completions;
};

TEST_F(BlockerTest, DefaultsAreTheBuiltInServiceAndFifteenCities) {
    ASSERT_EQ(blocker->apiEndpoints.size(), 1u);
    const APIEndpoint& e = blocker->apiEndpoints[0];
    EXPECT_EQ(e.name, "geolocation-db");
    EXPECT_TRUE(e.url.starts_with("https://") && e.url.ends_with("/json/")) << e.url;
    EXPECT_EQ(e.cityField, "city");
    EXPECT_EQ(e.regionField, "state");
    EXPECT_TRUE(e.requiresSSL);
    EXPECT_EQ(e.priority, 2);
    EXPECT_EQ(e.timeout, 5);
    EXPECT_EQ(APIEndpoint().timeout, 8);

    std::vector<std::size_t> sizes;
    for (const auto& c : blocker->blockedCities) sizes.push_back(c.alternativeNames.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{13, 13, 16, 16, 14, 15, 15, 17, 15, 16, 16, 17, 18, 16, 16}));
    EXPECT_EQ(blocker->blockedCities[0].chineseName, "广州");
    EXPECT_EQ(blocker->blockedCities[14].chineseName, "上海");
    EXPECT_EQ(blocker->blockedCities[2].alternativeNames[13], "pekín");

    EXPECT_TRUE(blocker->debugMode);
    EXPECT_EQ(blocker->minConsensus, 2);
    EXPECT_EQ(blocker->maxAPIAttempts, 5);
    EXPECT_EQ(blocker->maxRetries, 1);
    EXPECT_EQ(blocker->allAPIFailedAction, DefaultAction::AllowAccess);
    EXPECT_EQ(blocker->GetVerificationStatus(), "allowed");
}

TEST_F(BlockerTest, BlockListMatchesBySubstringAfterNormalising) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Shenyang", true},  // "sh", the alias of 上海, is inside it
        {"Dalian", false},   {"南宁", true},      {"长春", true},      {"Xi'an", true},
        {"xi an", true},     {"XI-AN", true},     {"西安市", true},    {"GuangZhou", true},
        {"guang zhou", true}, {"PEKÍN", true},    {"北京市朝阳区", true}, {"Singapore", false},
        {"Mountain View", false}, {"null", false}, {"", false},      {"天津", false},
    };
    for (const auto& [city, blocked] : cases) EXPECT_EQ(blocker->CheckIfBlocked(city, "ignored"), blocked) << city;

    // An empty name or an alias that normalises to nothing must not match every city.
    blocker->blockedCities = {{"", {"- '", ""}}};
    EXPECT_FALSE(blocker->CheckIfBlocked("Dalian", ""));
}

TEST_F(BlockerTest, ReadsEachServiceWithItsOwnKeys) {
    struct Case {
        std::string label, body, city, region, country, countryCode, ip;
        bool blocked;
    };
    const std::vector<Case> cases = {
        {"geolocation-db", test::Sample("geolocation-db_Singapore_ihmily.json"), "Singapore",
         "CentralSingaporeCommunityDevelopmentCouncil", "Singapore", "SG", "121.8.215.106", false},
        {"ip-api", test::Sample("ip-api_zh-CN_Guangzhou_ihmily.json"), "广州市", "广东", "中国", "CN", "121.8.215.106", true},
        {"IPAPI", test::Sample("ipapi-co_Guangzhou_ihmily.json"), "Guangzhou", "Guangdong", "China", "CN",
         "121.8.215.106", true},
        {"geoip", test::Sample("ipapi-co_HongKong_region-null_ihmily.json"), "HongKong", "null", "HK", "HK",
         "8.210.158.178", false},
        {"ipinfo", test::Sample("ipinfo_8.8.8.8_geocoder.json"), "MountainView", "California", "US", "", "8.8.8.8", false},
        // Any other label: generic keys and no country code.
        {"custom", R"({"City":"Xi'an","Region":"Shaanxi","Country":"China","countryCode":"CN","IPv4":"5.6.7.8"})",
         "Xi'an", "Shaanxi", "China", "", "5.6.7.8", true},
        // Nested answers: the city is inside "data", so the reading has none and is still accepted.
        {"ipinfo", test::Sample("ipinfo_widget-demo_Shenzhen_nested_ihmily.json"), "", "", "", "", "", false},
        {"custom", "city=Beijing,region=Beijing", "Beijing", "Beijing", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + " " + c.city);
        auto reading = blocker->ParseAPIResponse(Endpoint(c.label, "unused"), c.body, 0.25f);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->apiName, c.label);
        EXPECT_EQ(reading->city, c.city);
        EXPECT_EQ(reading->region, c.region);
        EXPECT_EQ(reading->country, c.country);
        EXPECT_EQ(reading->countryCode, c.countryCode);
        EXPECT_EQ(reading->ip, c.ip);
        EXPECT_EQ(reading->isBlocked, c.blocked);
        EXPECT_EQ(reading->rawResponse, c.body);
        EXPECT_EQ(reading->responseTime, 0.25f);
    }
    EXPECT_TRUE(Has("解析 ip-api: 城市=广州市, 地区=广东, 国家=中国, IP=121.8.215.106"));

    for (const char* empty : {"", "{}", "<html>", "  "}) {
        EXPECT_FALSE(blocker->ParseAPIResponse(Endpoint("svc", "unused"), empty, 0)) << empty;
    }
    EXPECT_TRUE(Has("API svc 返回空数据或解析失败"));
}

// Elapsed seconds vary with the machine; everything else in a status line is fixed.
std::vector<std::string> WithoutTimes(std::vector<std::string> lines) {
    static const std::regex seconds(R"(\(\d+\.\d\ds\))");
    for (auto& l : lines) l = std::regex_replace(l, seconds, "(#s)");
    return lines;
}

TEST_F(BlockerTest, OneServiceRunWritesExactlyTheseStatusLines) {
    server.On("/json/", StandInAnswer::Json(test::Sample("geolocation-db_Singapore_ihmily.json")));
    blocker->apiEndpoints = {Endpoint("geolocation-db", server.Url("/json/"), 2)};
    ASSERT_TRUE(Run());

    const std::string region = "CentralSingaporeCommunityDevelopmentCouncil";
    const std::vector<std::string> expected = {
        "=== 开始地理位置验证 ===",
        "准备调用 1 个API进行验证",
        "调用 API: geolocation-db",
        "解析 geolocation-db: 城市=Singapore, 地区=" + region + ", 国家=Singapore, IP=121.8.215.106",
        "✓ API geolocation-db 成功: Singapore, " + region + " (#s)",
        "API调用完成。成功: 1, 总计尝试: 1",
        "开始分析 1 个API的结果...",
        "未达成共识 (最高票数: 1, 需要: 2)",
        "=== API验证详情 ===\ngeolocation-db: Singapore, " + region + " - 屏蔽: False",
        "✅ 访问允许: 允许访问地区: ",
        "最终决定: 允许访问地区:  (状态: allowed_weighted)",
    };
    EXPECT_EQ(WithoutTimes(Lines()), expected);
    // With debugMode every status line also goes to the engine log, prefixed.
    std::vector<std::string> logged;
    for (const auto& line : log.Texts(vuvad::LogLevel::Info))
        if (line.starts_with("[LocationBlocker] ")) logged.push_back(line.substr(18));
    EXPECT_EQ(WithoutTimes(logged), expected);

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].result, "allowed_weighted");
    EXPECT_FALSE(completions[0].location);
    EXPECT_FALSE(completions[0].blocked);
    EXPECT_EQ(blocker->ApiResults().at("geolocation-db").rawResponse,
              test::Sample("geolocation-db_Singapore_ihmily.json"));
}

TEST_F(BlockerTest, AnswersVoteOnCityAndRegion) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // one service each, answering in this order
        int minConsensus;
        std::string decision;
        std::optional<std::string> city, region;
        bool blocked;
    };
    // One blocker for all cases, as in a game session: the first case has no earlier location.
    const std::vector<Case> cases = {
        {"no city agreed", {CityJson("Dalian", "Liaoning"), CityJson("Tianjin", "Tianjin")}, 2, "allowed_weighted",
         std::nullopt, std::nullopt, false},
        {"two of three agree, every reading blocked",
         {CityJson("Hangzhou", "Zhejiang"), CityJson("Hangzhou", "Zhejiang"), CityJson("Shanghai", "Shanghai")}, 2,
         "blocked", "Hangzhou", "Zhejiang", true},
        {"agreement on an allowed city outvotes one blocked reading",
         {CityJson("Dalian", "Liaoning"), CityJson("Beijing", "Beijing"), CityJson("Dalian", "Liaoning")}, 2,
         "allowed", "Dalian", "Liaoning", false},
        {"blocked readings are counted over every answer, a tie is not blocked",
         {CityJson("Dalian", "Liaoning"), CityJson("Dalian", "Liaoning"), CityJson("Beijing", "Beijing"),
          CityJson("Shanghai", "Shanghai")},
         2, "allowed", "Dalian", "Liaoning", false},
        {"a tie goes to the key that came first", {CityJson("Dalian", "Liaoning"), CityJson("Qingdao", "Shandong")},
         1, "allowed", "Dalian", "Liaoning", false},
        {"a null city is the text null", {R"({"city":null,"region":"R"})", R"({"city":null,"region":"R"})"}, 2,
         "allowed", "null", "R", false},
        {"readings without a city vote for their region", {R"({"region":"R"})", R"({"region":"R"})"}, 2, "allowed",
         "", "R", false},
        {"without agreement the earlier location stays", {CityJson("Dalian", "Liaoning"), CityJson("Tianjin", "Tianjin")},
         2, "allowed_weighted", "", "R", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        completions.clear();
        blocker->apiEndpoints.clear();
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            const std::string path = "/svc" + std::to_string(i);
            // Staggered so that answers arrive in list order.
            server.On(path, StandInAnswer::Json(c.answers[i]).After(std::chrono::milliseconds(60 * i)));
            blocker->apiEndpoints.push_back(Endpoint("svc" + std::to_string(i), server.Url(path)));
        }
        blocker->minConsensus = c.minConsensus;
        ASSERT_TRUE(Run());
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].result, c.decision);
        EXPECT_EQ(completions[0].blocked, c.blocked);
        EXPECT_EQ(blocker->AccessBlocked(), c.blocked);
        ASSERT_EQ(completions[0].location.has_value(), c.city.has_value());
        if (c.city) {
            EXPECT_EQ(completions[0].location->city, *c.city);
            EXPECT_EQ(completions[0].location->region, *c.region);
            EXPECT_EQ(completions[0].location->apiName, "");
        }
    }
}

TEST_F(BlockerTest, ConsensusLinesNameTheCityAndTheSupport) {
    for (int i = 0; i < 3; ++i) {
        const std::string path = "/s" + std::to_string(i);
        server.On(path, StandInAnswer::Json(i < 2 ? CityJson("Hangzhou", "Zhejiang") : CityJson("Shanghai", "Shanghai"))
                            .After(std::chrono::milliseconds(60 * i)));
        blocker->apiEndpoints.push_back(Endpoint("s" + std::to_string(i), server.Url(path)));
    }
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Has("达成共识: Hangzhou (可信度: 2/3个API支持)"));
    EXPECT_TRUE(Has("=== API验证详情 ===\ns0: Hangzhou, Zhejiang - 屏蔽: True\ns1: Hangzhou, Zhejiang - 屏蔽: True\n"
                    "s2: Shanghai, Shanghai - 屏蔽: True"));
    EXPECT_TRUE(Has("⛔ 访问被阻止: 检测到屏蔽地区: Hangzhou"));
    EXPECT_TRUE(Has("最终决定: 检测到屏蔽地区: Hangzhou (状态: blocked)"));
    EXPECT_EQ(blocker->GetVerificationStatus(), "blocked");
}

TEST_F(BlockerTest, EveryFailureIsRetriedOnceAfterASecondAndThenDoesNotVote) {
    struct Case {
        const char* what;
        std::optional<StandInAnswer> answer;  // none: nothing listens
        float timeout;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"refused", std::nullopt, 5, "✗ API svc 调用失败: 网络错误 - Cannot connect to destination host"},
        {"HTTP error", StandInAnswer::Json("{\"error\":true}", 503),
         5, "✗ API svc 调用失败: HTTP错误: 503 - HTTP/1.1 503 Service Unavailable"},
        {"not found", StandInAnswer::Json(test::Sample("ip-api_fail_invalid-query_bk-rs.json"), 404),
         5, "✗ API svc 调用失败: HTTP错误: 404 - HTTP/1.1 404 Not Found"},
        {"hang-up mid-body", StandInAnswer::Drop(vuvad::StandInDrop::MidBody), 5,
         "✗ API svc 调用失败: 网络错误 - Failed to receive data"},
        {"malformed body", StandInAnswer::Text("<html><body>busy</body></html>"), 5, "✗ API svc 解析失败"},
        {"empty body", StandInAnswer::Json(""), 5, "✗ API svc 解析失败"},
        // 1.9 s is cut to whole seconds: a 1.5 s answer is too late.
        {"time-out", StandInAnswer::Json(CityJson("Dalian", "Liaoning")).After(1500ms), 1.9f,
         "✗ API svc 调用失败: 网络错误 - Request timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        status.clear();
        completions.clear();
        server.ClearRequests();
        std::string url = "http://127.0.0.1:" + std::to_string(vuvad::UnusedLoopbackPort()) + "/json/";
        if (c.answer) {
            server.On("/fail", *c.answer);
            url = server.Url("/fail");
        }
        blocker->apiEndpoints = {Endpoint("svc", url, 0, c.timeout)};
        ASSERT_TRUE(Run());

        const auto lines = Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.failure), 2);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "调用 API: svc"), 2);
        EXPECT_TRUE(Has("第 1 次重试 API: svc"));
        if (c.answer) {
            EXPECT_EQ(server.RequestsTo("/fail").size(), 2u);
        }
        // The second attempt starts a second of game time after the first one failed.
        const double wait = TimeOf("调用 API: svc", 1) - TimeOf(c.failure);
        EXPECT_GE(wait, 1.0);
        EXPECT_LT(wait, 1.0 + 3.0 / 60.0);

        EXPECT_TRUE(Has("API调用完成。成功: 0, 总计尝试: 0"));
        EXPECT_TRUE(Has("所有API调用均失败，使用默认行为"));
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].result, "all_failed");
        EXPECT_FALSE(completions[0].location);
    }
}

TEST_F(BlockerTest, FurtherRetriesWaitOneSecondLongerEach) {
    server.On("/down", StandInAnswer::Json("", 500));
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/down"))};
    blocker->maxRetries = 2;
    ASSERT_TRUE(Run());
    EXPECT_EQ(server.RequestsTo("/down").size(), 3u);
    EXPECT_TRUE(Has("第 2 次重试 API: svc"));
    const double wait = TimeOf("调用 API: svc", 2) - TimeOf("✗ API svc", 1);
    EXPECT_GE(wait, 2.0);
    EXPECT_LT(wait, 2.0 + 3.0 / 60.0);
}

TEST_F(BlockerTest, WhenEveryServiceFailsOnlyAllowAccessAllows) {
    struct Case {
        DefaultAction action;
        bool blocked;
        std::string accessLine;
    };
    const std::vector<Case> cases = {
        {DefaultAction::AllowAccess, false, "✅ 访问允许: 所有API调用失败，使用默认策略"},
        {DefaultAction::BlockAccess, true, "⛔ 访问被阻止: 所有API调用失败，使用默认策略"},
        {DefaultAction::AskUser, true, "⛔ 访问被阻止: 所有API调用失败，使用默认策略"},
    };
    server.On("/down", StandInAnswer::Json("", 502));
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/down"))};
    blocker->maxRetries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        status.clear();
        completions.clear();
        blocker->allAPIFailedAction = c.action;
        ASSERT_TRUE(Run());
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].blocked, c.blocked);
        EXPECT_EQ(blocker->GetVerificationStatus(), c.blocked ? "blocked" : "allowed");
        EXPECT_TRUE(Has(c.accessLine));
        EXPECT_TRUE(Has("最终决定: 所有API调用失败，使用默认策略 (状态: all_failed)"));
    }
}

TEST_F(BlockerTest, ARetryThatSucceedsVotesOnceAndCountsTheWaitInItsTime) {
    server.OnSequence("/flaky", {StandInAnswer::Json("", 503), StandInAnswer::Json(CityJson("Beijing", "Beijing"))});
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/flaky"))};
    blocker->minConsensus = 1;
    ASSERT_TRUE(Run());
    EXPECT_EQ(blocker->SuccessfulAPIs(), std::vector<std::string>{"svc"});
    EXPECT_GE(blocker->ApiResults().at("svc").responseTime, 1.0f);
    EXPECT_EQ(blocker->FinalDecision(), "blocked");
    EXPECT_FALSE(Has("第 2 次重试 API: svc"));
}

TEST_F(BlockerTest, ServicesAreAskedTogetherInPriorityOrderUpToTheLimit) {
    for (const char* path : {"/a", "/b", "/c"}) server.On(path, StandInAnswer::Json(CityJson("Dalian", "Liaoning")).After(1500ms));
    blocker->apiEndpoints = {Endpoint("a", server.Url("/a"), 3), Endpoint("b", server.Url("/b"), 1),
                             Endpoint("c", server.Url("/c"), 2)};
    blocker->maxAPIAttempts = 2;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Has("准备调用 2 个API进行验证"));
    EXPECT_TRUE(server.RequestsTo("/a").empty());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both were in flight before either was answered.
    EXPECT_LT(std::max(requests[0].received, requests[1].received), std::min(requests[0].answered, requests[1].answered));
    const auto lines = Lines();
    EXPECT_LT(std::find(lines.begin(), lines.end(), "调用 API: b"), std::find(lines.begin(), lines.end(), "调用 API: c"));
    EXPECT_EQ(blocker->FinalDecision(), "allowed");
}

TEST_F(BlockerTest, AnAnswerVotesOncePerRunHoweverTheRunStarted) {
    server.On("/one", StandInAnswer::Json(CityJson("Dalian", "Liaoning")));
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/one"))};
    ASSERT_TRUE(Run());
    EXPECT_EQ(blocker->FinalDecision(), "allowed_weighted");

    // Started directly, the run must not count the previous run's answer again.
    blocker->StartRoutine(blocker->RunFullVerification());
    ASSERT_TRUE(RunUntil([&] { return !blocker->IsChecking(); }));
    EXPECT_EQ(blocker->SuccessfulAPIs().size(), 1u);
    EXPECT_EQ(blocker->FinalDecision(), "allowed_weighted");

    // A label listed twice is still one vote.
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/one")), Endpoint("svc", server.Url("/one"))};
    ASSERT_TRUE(Run());
    EXPECT_EQ(blocker->SuccessfulAPIs().size(), 1u);
    EXPECT_EQ(blocker->FinalDecision(), "allowed_weighted");
    EXPECT_TRUE(Has("API调用完成。成功: 1, 总计尝试: 1"));
}

TEST_F(BlockerTest, ARunInProgressIgnoresFurtherStarts) {
    server.On("/slow", StandInAnswer::Json(CityJson("Dalian", "Liaoning")).After(200ms));
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/slow"))};
    blocker->Revalidate();
    EXPECT_EQ(blocker->GetVerificationStatus(), "checking");
    blocker->Revalidate();
    blocker->StartRoutine(blocker->RunFullVerification());
    ASSERT_TRUE(RunUntil([&] { return !blocker->IsChecking(); }));
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(server.RequestsTo("/slow").size(), 1u);
    EXPECT_EQ(blocker->GetVerificationStatus(), "allowed");
}

TEST_F(BlockerTest, WithoutDebugModeOnlyTheCallLineIsDroppedAndNothingIsLogged) {
    server.On("/one", StandInAnswer::Json(CityJson("Dalian", "Liaoning")));
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/one"))};
    blocker->debugMode = false;
    ASSERT_TRUE(Run());
    EXPECT_FALSE(Has("调用 API: svc"));
    EXPECT_TRUE(Has("准备调用 1 个API进行验证"));
    EXPECT_TRUE(Has("最终决定: 允许访问地区:  (状态: allowed_weighted)"));
    for (const auto& e : log.entries()) EXPECT_FALSE(e.text.starts_with("[LocationBlocker]")) << e.text;
}

TEST_F(BlockerTest, HidingTheObjectMidRunEndsTheRunSoALaterOneCanStart) {
    server.On("/slow", StandInAnswer::Json(CityJson("Dalian", "Liaoning")).After(300ms));
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/slow"))};
    blocker->Revalidate();
    Frames(2);
    blocker->gameObject().SetActive(false);
    EXPECT_EQ(blocker->GetVerificationStatus(), "allowed");
    blocker->gameObject().SetActive(true);
    ASSERT_TRUE(Run());
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(BlockerTest, AFailingListenerDoesNotStopTheDecision) {
    server.On("/one", StandInAnswer::Json(CityJson("Dalian", "Liaoning")));
    blocker->apiEndpoints = {Endpoint("svc", server.Url("/one"))};
    blocker->OnCheckComplete.Add([](const std::string&, const std::optional<Location>&, bool) {
        throw std::runtime_error("listener broke");
    });
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Has("最终决定: 允许访问地区:  (状态: allowed_weighted)"));
    EXPECT_TRUE(log.ContainsAt(vuvad::LogLevel::Error, "[LocationBlocker] OnCheckComplete listener failed: listener broke"));
}

TEST_F(BlockerTest, FollowsRedirectsAndTrustsTheConfiguredAuthority) {
    auto tls = test::TlsStandIn();
    ASSERT_TRUE(tls->IsRunning()) << tls->StartError();
    tls->On("/json/", StandInAnswer::Json(CityJson("Dalian", "Liaoning")));
    server.RedirectChain("/moved", 2, tls->Url("/json/"));
    blocker->apiEndpoints = {Endpoint("tls", tls->Url("/json/")), Endpoint("moved", server.Url("/moved"))};
    ASSERT_TRUE(Run());
    EXPECT_EQ(blocker->FinalDecision(), "allowed");
    EXPECT_EQ(blocker->SuccessfulAPIs().size(), 2u);

    GeoHttp::caFile.clear();
    blocker->apiEndpoints = {Endpoint("tls", tls->Url("/json/"))};
    blocker->maxRetries = 0;
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Has("✗ API tls 调用失败: 网络错误 - Unable to complete SSL connection"));
}

class GameControllerTest : public BlockerTest {};

TEST_F(GameControllerTest, CreatesAndConfiguresTheBlockerButStartsNoRun) {
    auto* controller = vuvad::GameObject::Create("Controller")->AddComponent<GameController>();
    Frames(1);
    ASSERT_TRUE(controller->locationBlocker);
    EXPECT_EQ(controller->locationBlocker->gameObject().name(), "LocationBlocker");
    EXPECT_EQ(vuvad::GameObject::Find("LocationBlocker"), &controller->locationBlocker->gameObject());
    EXPECT_TRUE(controller->locationBlocker->debugMode);
    EXPECT_EQ(controller->locationBlocker->minConsensus, 2);
    EXPECT_EQ(controller->locationBlocker->maxAPIAttempts, 5);
    Frames(5);
    EXPECT_EQ(controller->locationBlocker->GetVerificationStatus(), "allowed");
    EXPECT_TRUE(controller->locationBlocker->FinalDecision().empty());
}

TEST_F(GameControllerTest, ReportsTheDecisionAndForwardsStatusLines) {
    auto* controller = vuvad::GameObject::Create("Controller")->AddComponent<GameController>();
    Frames(1);
    server.On("/bj", StandInAnswer::Json(CityJson("Beijing", "Beijing")));
    auto& located = *controller->locationBlocker;
    located.apiEndpoints = {Endpoint("a", server.Url("/bj")), Endpoint("b", server.Url("/bj"))};
    located.Revalidate();
    ASSERT_TRUE(RunUntil([&] { return !located.IsChecking(); }));
    EXPECT_TRUE(log.ContainsAt(vuvad::LogLevel::Info, "游戏在该地区不可用: Beijing"));
    EXPECT_TRUE(log.ContainsAt(vuvad::LogLevel::Info, "状态更新: 达成共识: Beijing (可信度: 2/2个API支持)"));
    EXPECT_NE(vuvad::GameObject::Find("BlockMessage"), nullptr);
    EXPECT_FALSE(log.Contains("游戏开始!"));

    // No agreed location: the city reads as empty text.
    log.Clear();
    controller->OnLocationCheckComplete("all_failed", std::nullopt, false);
    EXPECT_TRUE(log.ContainsAt(vuvad::LogLevel::Info, "欢迎来自  的用户"));
    EXPECT_TRUE(log.ContainsAt(vuvad::LogLevel::Info, "游戏开始!"));
}

TEST_F(GameControllerTest, ABlockerOutlivingItsControllerFinishesQuietly) {
    auto* controller = vuvad::GameObject::Create("Controller")->AddComponent<GameController>();
    Frames(1);
    vuvad::Ref<MultiAPILocationBlocker> located = controller->locationBlocker;
    server.On("/slow", StandInAnswer::Json(CityJson("Beijing", "Beijing")).After(200ms));
    located->apiEndpoints = {Endpoint("a", server.Url("/slow"))};
    located->Revalidate();
    vuvad::Destroy(controller->gameObject());
    Frames(1);
    log.Clear();
    ASSERT_TRUE(RunUntil([&] { return !located->IsChecking(); }));
    EXPECT_FALSE(log.Contains("状态更新"));
    EXPECT_FALSE(log.Contains("游戏开始!"));
}

}  // namespace
}  // namespace game::geo
