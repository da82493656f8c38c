#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "tests/support/StandInServer.h"

namespace vuvad {
namespace {

using namespace std::chrono_literals;

// 1 << 20 is 1048576 bytes, the hard cap on a body. The size tests step over it by a single byte.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// GoogleTest builds a new fixture for each test, so routes and recorded requests never carry over.
// Members are destroyed in reverse order: the client goes first, while the server its requests may
// still be talking to exists.
class HttpClientTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported once with its own error, not as a string of failed requests.
    void SetUp() override { ASSERT_TRUE(server.IsRunning()) << server.StartError(); }

    // Polls until the request is done and returns its handle. The check is an EXPECT because
    // ASSERT macros return void and cannot be used in a function with a result; after a failure
    // the caller still gets the unfinished handle.
    HttpRequest Fetch(HttpRequestOptions options) {
        HttpRequest r = client.Get(std::move(options));
        EXPECT_TRUE(client.PollUntilDone(r)) << "still running: " << r.Url();
        return r;
    }
    // Only the URL is set, so all other options keep their defaults.
    HttpRequest FetchPath(const std::string& pathAndQuery) { return Fetch({.url = server.Url(pathAndQuery)}); }

    StandInServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetSendsQueryAndHeadersAndReadsTheBody) {
    // VUVAD_TEST_DATA_DIR must expand to a string literal, because it is joined to the file name
    // at compile time. The status is checked before the answer is used, and the body is printed if
    // it is not 200.
    const auto recorded = StandInAnswer::FromFile(VUVAD_TEST_DATA_DIR "/ip-api_zh-CN_Guangzhou.json");
    ASSERT_EQ(recorded.status, 200) << recorded.body;
    server.On("/json/", "lang=zh-CN&fields=city,status", recorded);

    HttpRequest r = client.Get({.url = server.Url("/json/?lang=zh-CN&fields=city,status"),
                                .headers = {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)"},
                                            {"Accept-Language", "zh-CN,zh;q=0.9"},
                                            {"Accept", "application/json,text/plain,*/*"}}});
    // Nothing moves until the frame loop polls: there is no thread behind the request.
    EXPECT_FALSE(r.IsDone());
    // A request counts as active from Get on, before the first poll. It stops counting when it
    // finishes, although r still holds it, which is why the count is 0 further down.
    EXPECT_EQ(client.ActiveCount(), 1u);
    ASSERT_TRUE(client.PollUntilDone(r));

    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(r.ErrorKind(), HttpErrorKind::None);
    EXPECT_EQ(r.Error(), "");
    EXPECT_EQ(r.Status(), 200);
    EXPECT_EQ(r.Body(), recorded.body);
    // Looks for the city in its UTF-8 bytes. As the body equals the recorded one, this also shows
    // that the recording holds Chinese text and not an escaped or empty answer.
    EXPECT_NE(r.Body().find("广州市"), std::string::npos);
    EXPECT_EQ(client.ActiveCount(), 0u);

    // The path is matched without its query, which the server keeps as a separate field.
    const auto seen = server.RequestsTo("/json/");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].query, "lang=zh-CN&fields=city,status");
    // Asked for in lower case although it was sent as User-Agent: HTTP header names ignore case,
    // and so must the lookup.
    EXPECT_EQ(seen[0].Header("user-agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
    EXPECT_EQ(seen[0].Header("Accept-Language"), "zh-CN,zh;q=0.9");
    EXPECT_EQ(seen[0].Header("Accept"), "application/json,text/plain,*/*");
}

TEST_F(HttpClientTest, SendsItsOwnUserAgentWhenTheCallerGivesNone) {
    server.On("/ua", StandInAnswer::Json("{}"));
    ASSERT_TRUE(FetchPath("/ua").Succeeded());
    ASSERT_EQ(server.RequestsTo("/ua").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/ua")[0].Header("User-Agent"), kDefaultUserAgent);
}

TEST_F(HttpClientTest, StatusCodesAreAnswersAndFourHundredsCarryTheStatusLine) {
    struct Case {
        int status;
        const char* error;
    };
    // Below 400 the error text is empty; from 400 on it is the status line. 599 has no standard
    // reason phrase, so its text ends right after the number, with no trailing space.
    const Case cases[] = {
        {200, ""},
        {204, ""},
        {403, "HTTP/1.1 403 Forbidden"},
        {404, "HTTP/1.1 404 Not Found"},
        {429, "HTTP/1.1 429 Too Many Requests"},
        {503, "HTTP/1.1 503 Service Unavailable"},
        {599, "HTTP/1.1 599"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status/" + std::to_string(c.status);
        // HTTP allows no content in a 204 answer, so that case both sends and expects an empty
        // body.
        const std::string body = c.status == 204 ? "" : "{\"status\":\"fail\",\"message\":\"stand-in\"}";
        server.On(path, StandInAnswer::Json(body, c.status));
        HttpRequest r = FetchPath(path);
        EXPECT_EQ(r.ErrorKind(), HttpErrorKind::None);
        EXPECT_EQ(r.Status(), c.status);
        EXPECT_EQ(r.Error(), c.error);
        // The boundary is 400: 204 succeeds and 403 is an HTTP error. Neither is a network error,
        // because the exchange itself completed.
        EXPECT_EQ(r.IsHttpError(), c.status >= 400);
        EXPECT_EQ(r.Succeeded(), c.status < 400);
        EXPECT_FALSE(r.IsNetworkError());
        EXPECT_EQ(r.Body(), body);  // error pages stay readable
    }
}

TEST_F(HttpClientTest, AnswerSlowerThanTheTimeOutEndsAsTimeout) {
    // The answer comes after 5 s and the request gives up after 0.3 s. The wide gap keeps a slow
    // machine from changing the outcome.
    server.On("/slow", StandInAnswer::Json("{}").After(5s));
    HttpRequest r = Fetch({.url = server.Url("/slow"), .timeoutSeconds = 0.3});
    EXPECT_EQ(r.ErrorKind(), HttpErrorKind::Timeout);
    EXPECT_EQ(r.Error(), "Request timeout");
    EXPECT_TRUE(r.IsNetworkError());
    EXPECT_EQ(r.Body(), "");
}

TEST_F(HttpClientTest, RefusedConnectionEndsAsConnectionFailed) {
    // Nobody listens on this port, so the connection is refused rather than left hanging. The 5 s
    // time-out leaves room for the refusal to arrive first; otherwise the kind would be Timeout.
    const int port = UnusedLoopbackPort();
    ASSERT_GT(port, 0);
    HttpRequest r = Fetch({.url = "http://127.0.0.1:" + std::to_string(port) + "/json/", .timeoutSeconds = 5});
    EXPECT_EQ(r.ErrorKind(), HttpErrorKind::ConnectionFailed);
    EXPECT_EQ(r.Error(), "Cannot connect to destination host");
    // Status 0 means that no status line was ever received.
    EXPECT_EQ(r.Status(), 0);
}

TEST_F(HttpClientTest, HangUpsEndAsConnectionLost) {
    for (StandInDrop how : {StandInDrop::BeforeAnswer, StandInDrop::MidBody}) {
        SCOPED_TRACE(static_cast<int>(how));
        server.On("/drop", StandInAnswer::Drop(how));
        HttpRequest r = FetchPath("/drop");
        // Both hang-ups give the same kind, whether the server leaves before the status line or
        // halfway through the body.
        EXPECT_EQ(r.ErrorKind(), HttpErrorKind::ConnectionLost) << r.Detail();
        EXPECT_EQ(r.Error(), "Failed to receive data");
        EXPECT_EQ(r.Body(), "");  // half a body is no answer
    }
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentFinishAtOnce) {
    struct Case {
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        HttpErrorKind kind;
        const char* error;
    };
    // A URL that would work, so in the header cases only the header can be the reason for the
    // failure.
    const std::string good = server.Url("/json/");
    // The URLs lack a scheme, use one other than HTTP or HTTPS, or lack a host. The header cases
    // cover a line break in the value, which would end that header and begin another, a name with
    // a space and an empty name.
    const Case cases[] = {
        {"", {}, HttpErrorKind::InvalidUrl, "Malformed URL"},
        {"127.0.0.1/json/", {}, HttpErrorKind::InvalidUrl, "Malformed URL"},
        {"ftp://127.0.0.1/json/", {}, HttpErrorKind::InvalidUrl, "Malformed URL"},
        {"file:///etc/hostname", {}, HttpErrorKind::InvalidUrl, "Malformed URL"},
        {"http://", {}, HttpErrorKind::InvalidUrl, "Malformed URL"},
        {good, {{"Accept", "a\r\nX-Smuggled: 1"}}, HttpErrorKind::InvalidHeader, "Malformed request header"},
        {good, {{"Bad Name", "x"}}, HttpErrorKind::InvalidHeader, "Malformed request header"},
        {good, {{"", "x"}}, HttpErrorKind::InvalidHeader, "Malformed request header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest r = client.Get({.url = c.url, .headers = c.headers});
        // There is no poll between Get and this check: Get itself must turn the request down and
        // return a finished handle that was never counted as active.
        EXPECT_TRUE(r.IsDone());
        EXPECT_EQ(r.ErrorKind(), c.kind);
        EXPECT_EQ(r.Error(), c.error);
        EXPECT_EQ(client.ActiveCount(), 0u);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, RedirectsFollowUpToTheLimit) {
    struct Case {
        int hops;
        int maxRedirects;
        HttpErrorKind kind;
        long status;
    };
    // With 5 hops and a limit of 5 all hops are followed and the answer is 200. With 6 hops the
    // sixth redirect is one too many, so the request fails and keeps that redirect's 302 as its
    // status. A limit of 50 ends the same way, because the cap is still 5. Zero and negative
    // limits follow nothing and are not an error.
    const Case cases[] = {
        {1, 5, HttpErrorKind::None, 200},
        {5, 5, HttpErrorKind::None, 200},
        {6, 5, HttpErrorKind::TooManyRedirects, 302},
        {2, 1, HttpErrorKind::TooManyRedirects, 302},
        {6, 50, HttpErrorKind::TooManyRedirects, 302},  // a caller cannot raise the cap
        {1, 0, HttpErrorKind::None, 302},               // nothing followed: the 3xx is the answer
        {1, -1, HttpErrorKind::None, 302},
    };
    server.On("/final", StandInAnswer::Json("{\"city\":\"北京\"}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hops << " hops, limit " << c.maxRedirects);
        const std::string path = "/hop" + std::to_string(c.hops);
        server.RedirectChain(path, c.hops, server.Url("/final"));
        // The check on /final counts requests per case. Without clearing, the second case would
        // find two, its own and the one from the first case.
        server.ClearRequests();
        HttpRequest r = Fetch({.url = server.Url(path), .maxRedirects = c.maxRedirects});
        EXPECT_EQ(r.ErrorKind(), c.kind) << r.Detail();
        EXPECT_EQ(r.Status(), c.status);
        // Only a 200 without an error means that the chain was walked to its end. In the other
        // cases the server must not have seen a request for /final at all.
        const bool reachedFinal = c.kind == HttpErrorKind::None && c.status == 200;
        EXPECT_EQ(server.RequestsTo("/final").size(), reachedFinal ? 1u : 0u);
        if (reachedFinal) {
            EXPECT_EQ(r.Body(), "{\"city\":\"北京\"}");
        }
        if (c.kind == HttpErrorKind::TooManyRedirects) {
            EXPECT_EQ(r.Error(), "Redirect limit exceeded");
        }
    }
}

TEST_F(HttpClientTest, RedirectsLeaveOnlyForHttp) {
    server.On("/final", StandInAnswer::Json("{}"));
    for (const std::string& target : {std::string("ftp://127.0.0.1/json/"), std::string("file:///etc/passwd")}) {
        SCOPED_TRACE(target);
        server.On("/away", StandInAnswer::Redirect(target));
        HttpRequest r = FetchPath("/away");
        // The refusal is tied to the target's scheme, so it has its own kind instead of
        // InvalidUrl, which is kept for the URL the caller passes in.
        EXPECT_EQ(r.ErrorKind(), HttpErrorKind::InsecureRedirect) << r.Detail();
        EXPECT_EQ(r.Error(), "Unsafe redirect refused");
    }
    // A relative target on plain HTTP is an ordinary redirect.
    server.On("/near", StandInAnswer::Redirect("/final"));
    // The relative target is resolved against the URL that sent it, so the scheme stays HTTP.
    EXPECT_TRUE(FetchPath("/near").Succeeded());
}

TEST_F(HttpClientTest, BodiesOverTheLimitAreRefused) {
    struct Case {
        const char* name;
        std::size_t bytes;
        bool chunked;
        std::size_t maxBodyBytes;
        bool refused;
    };
    // With a length the excess can be known before the body arrives; a chunked body announces no
    // total, so the limit has to be noticed while it streams in. The caller's limit can only lower
    // the cap: 11 bytes fail against 10, while 1 MiB plus one byte fails even when 4 MiB are asked
    // for.
    const Case cases[] = {
        {"exactly 1 MiB", kMiB, false, kMiB, false},
        {"one byte over, with a length", kMiB + 1, false, kMiB, true},
        {"one byte over, streamed", kMiB + 1, true, kMiB, true},
        {"a caller's smaller limit", 11, false, 10, true},
        {"a caller cannot raise the cap", kMiB + 1, true, 4 * kMiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInAnswer big = StandInAnswer::Huge(c.bytes);
        big.chunked = c.chunked;
        // Registering the same path again replaces its answer, so each case is served its own
        // body.
        server.On("/big", big);
        HttpRequest r = Fetch({.url = server.Url("/big"), .maxBodyBytes = c.maxBodyBytes});
        if (c.refused) {
            EXPECT_EQ(r.ErrorKind(), HttpErrorKind::BodyTooLarge) << r.Detail();
            EXPECT_EQ(r.Error(), "Response body too large");
            // What had arrived before the limit was hit is dropped, so a caller never sees a
            // cut-off body.
            EXPECT_EQ(r.Body(), "");
        } else {
            EXPECT_TRUE(r.Succeeded()) << r.Detail();
            EXPECT_EQ(r.Body().size(), c.bytes);
        }
    }
}

// Points every proxy variable libcurl reads at a port nobody listens on, and clears the
// exemption lists, for its lifetime.
class DeadProxyEnvironment {
public:
    // A null value means that the variable is to be removed, which is what the exemption lists
    // need.
    DeadProxyEnvironment() {
        const std::string dead = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
        for (const char* name : kProxies) Replace(name, dead.c_str());
        for (const char* name : kExemptions) Replace(name, nullptr);
    }
    // An empty optional marks a variable that did not exist before. It is removed again rather
    // than set to an empty string, because the environment is shared by the whole process and
    // later tests would see the difference.
    ~DeadProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    // The old value is copied into a string before the variable changes, since the pointer from
    // getenv may stop being valid after setenv or unsetenv.
    void Replace(const char* name, const char* value) {
        const char* old = getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Variable names are case-sensitive on POSIX systems, so each spelling is a variable of its
    // own.
    static constexpr const char* kProxies[] = {"http_proxy", "HTTP_PROXY", "https_proxy",
                                               "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
    // An exemption that covers the loopback address would let the request go around the dead
    // proxy, and the test would then pass even if the client did use proxies.
    static constexpr const char* kExemptions[] = {"no_proxy", "NO_PROXY"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(HttpClientTest, ProxiesFromTheEnvironmentAreIgnored) {
    server.On("/json/", StandInAnswer::Json("{\"city\":\"成都\"}"));
    // Must exist before the request is made and until it is done. If the client took any of these
    // proxies, the request would end at the dead port instead of the server.
    DeadProxyEnvironment proxies;
    HttpRequest r = FetchPath("/json/");
    EXPECT_TRUE(r.Succeeded()) << r.Error() << " / " << r.Detail();
    EXPECT_EQ(r.Body(), "{\"city\":\"成都\"}");
}

TEST_F(HttpClientTest, ParallelRequestsAreInFlightTogether) {
    constexpr auto kDelay = 600ms;
    constexpr int kCount = 3;
    std::vector<HttpRequest> requests;
    for (int i = 0; i < kCount; ++i) {
        const std::string path = "/slow" + std::to_string(i);
        server.On(path, StandInAnswer::Json("{\"n\":" + std::to_string(i) + "}").After(kDelay));
        requests.push_back(client.Get({.url = server.Url(path)}));
    }
    // Starting the clock after the Get calls loses nothing, because the requests only begin to
    // move with the first poll.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.PollUntilDone(requests));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(requests[i].Succeeded());
        EXPECT_EQ(requests[i].Body(), "{\"n\":" + std::to_string(i) + "}");
    }
    // Every request reached the server before any was answered: they overlapped.
    const auto seen = server.Requests();
    // Has to stop the test on a mismatch: for an empty list the searches below would return end(),
    // which must not be dereferenced.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kCount));
    const auto lastReceived = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                                  return a.received < b.received;
                              })->received;
    const auto firstAnswered = std::min_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                                   return a.answered < b.answered;
                               })->answered;
    EXPECT_LT(lastReceived, firstAnswered);
    // One after another, the three answers would take at least 3 * 600 ms = 1.8 s.
    EXPECT_LT(elapsed, kCount * kDelay);  // one after another could not be this quick
}

TEST_F(HttpClientTest, DroppingTheLastHandleAbortsTheRequest) {
    server.On("/slow", StandInAnswer::Json("{}").After(5s));
    {
        HttpRequest r = client.Get({.url = server.Url("/slow")});
        // Polls at most 20 times with 5 ms pauses, about 100 ms, and stops once the server has the
        // request. The handle is then dropped in mid-exchange and not before anything was sent.
        for (int i = 0; i < 20 && server.Requests().empty(); ++i) {
            client.Poll();
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(client.ActiveCount(), 1u);
    }
    // Destroying the last handle takes the request off the client at once, with no poll in
    // between.
    EXPECT_EQ(client.ActiveCount(), 0u);
    client.Poll();  // nothing left behind to trip over

    // A copy keeps the request alive; the original going away changes nothing.
    server.On("/fast", StandInAnswer::Json("{\"ok\":1}"));
    // The optional lets the first handle be destroyed at a chosen point while the copy lives on.
    std::optional<HttpRequest> original = client.Get({.url = server.Url("/fast")});
    HttpRequest copy = *original;
    original.reset();
    ASSERT_TRUE(client.PollUntilDone(copy));
    EXPECT_EQ(copy.Body(), "{\"ok\":1}");
}

TEST_F(HttpClientTest, AbortStopsARunningRequestAndLeavesAFinishedOneAlone) {
    server.On("/slow", StandInAnswer::Json("{}").After(5s));
    server.On("/fast", StandInAnswer::Json("{}"));
    HttpRequest slow = client.Get({.url = server.Url("/slow")});
    // Copies share one request, so the abort made through slow has to show in watcher as well.
    HttpRequest watcher = slow;
    client.Poll();
    slow.Abort();
    // Abort takes effect inside the call; no further poll is needed to see the result.
    EXPECT_TRUE(watcher.IsDone());
    EXPECT_EQ(watcher.ErrorKind(), HttpErrorKind::Aborted);
    EXPECT_EQ(watcher.Error(), "Request aborted");
    EXPECT_EQ(client.ActiveCount(), 0u);

    HttpRequest fast = FetchPath("/fast");
    // The request is already finished, so Abort must not replace its result with Aborted.
    fast.Abort();
    EXPECT_TRUE(fast.Succeeded());
    EXPECT_EQ(fast.Status(), 200);
}

// Does without the fixture because the client has to be destroyed while a handle to its request is
// still in use.
TEST(HttpClientLifetime, HandlesOutliveTheirClient) {
    StandInServer server;
    server.On("/slow", StandInAnswer::Json("{}").After(5s));
    HttpRequest r;
    EXPECT_TRUE(r.IsDone());  // an empty handle reads as an aborted request
    EXPECT_EQ(r.ErrorKind(), HttpErrorKind::Aborted);
    {
        HttpClient client;
        r = client.Get({.url = server.Url("/slow")});
        client.Poll();
    }
    // The client's destructor ends what is still running as aborted, so a holder of the handle
    // does not wait for ever.
    EXPECT_TRUE(r.IsDone());
    EXPECT_EQ(r.ErrorKind(), HttpErrorKind::Aborted);
    // The handle must cope with a client that no longer exists; this call may not reach into it.
    r.Abort();
}

}  // namespace
}  // namespace vuvad
