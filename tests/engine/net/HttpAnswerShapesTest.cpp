/*
 * Drives the HTTP client against local servers that give awkward answers, and checks the error
 * kind, the error text and the body that callers see. A failure goes from a libcurl code to an
 * HttpErrorKind and from there to a fixed text; the first test checks that mapping without a
 * network. The fixture tests then run real requests, polling the client until each one ends. The
 * last test covers reading the charset name, which decides how a body is converted to UTF-8.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/net/BodyCharset.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransfer.h"
#include "tests/support/RawReplyServer.h"
#include "tests/support/StandInServer.h"

namespace vuvad {
namespace {

// Reads in binary so the GBK bytes arrive unchanged. A file that cannot be opened yields an empty
// string and no error, so callers should check for that.
std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(VUVAD_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class HttpAnswerShapesTest : public ::testing::Test {
protected:
    // Nothing is returned until polling ends. The check is EXPECT because ASSERT cannot be used in
    // a function that returns a value; after a failed wait the test goes on with the unfinished
    // request.
    HttpRequest Fetch(HttpRequestOptions options) {
        HttpRequest r = client.Get(std::move(options));
        EXPECT_TRUE(client.PollUntilDone(r)) << "still running: " << r.Url();
        return r;
    }
    HttpClient client;
};

// Several codes may share one kind. CURLE_OUT_OF_MEMORY is reported as an oversized header, not as
// a lack of memory, so the table has to change together with that mapping.
TEST(HttpErrorTable, EachLibcurlCodeHasTheTextOfWhatHappened) {
    struct Case {
        CURLcode code;
        HttpErrorKind kind;
        const char* text;
    };
    const Case cases[] = {
        {CURLE_UNSUPPORTED_PROTOCOL, HttpErrorKind::NotHttp, "Response is not HTTP"},
        {CURLE_WEIRD_SERVER_REPLY, HttpErrorKind::NotHttp, "Response is not HTTP"},
        {CURLE_OUT_OF_MEMORY, HttpErrorKind::HeaderTooLarge, "Response header too large"},
        {CURLE_COULDNT_RESOLVE_HOST, HttpErrorKind::HostNotFound, "Cannot resolve destination host"},
        {CURLE_COULDNT_CONNECT, HttpErrorKind::ConnectionFailed, "Cannot connect to destination host"},
        {CURLE_OPERATION_TIMEDOUT, HttpErrorKind::Timeout, "Request timeout"},
        {CURLE_GOT_NOTHING, HttpErrorKind::ConnectionLost, "Failed to receive data"},
        {CURLE_PEER_FAILED_VERIFICATION, HttpErrorKind::Tls, "Unable to complete SSL connection"},
        {CURLE_TOO_MANY_REDIRECTS, HttpErrorKind::TooManyRedirects, "Redirect limit exceeded"},
        {CURLE_BAD_CONTENT_ENCODING, HttpErrorKind::UndecodableBody, "Response body cannot be decoded"},
        {CURLE_FILESIZE_EXCEEDED, HttpErrorKind::BodyTooLarge, "Response body too large"},
        {CURLE_LOGIN_DENIED, HttpErrorKind::Other, "Unknown Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(curl_easy_strerror(c.code));
        EXPECT_EQ(detail::CurlErrorKind(c.code), c.kind);
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(HttpErrorText(detail::CurlErrorKind(c.code)), c.text);
    }
    EXPECT_EQ(detail::CurlErrorKind(CURLE_OK), HttpErrorKind::None);
}

TEST_F(HttpAnswerShapesTest, AServerThatDoesNotSpeakHttpIsNamedSo) {
    // The first two replies are greetings that other protocols send on connecting, and the third
    // is raw bytes. None begins with an HTTP status line.
    for (const char* reply : {"SSH-2.0-OpenSSH_9.6\r\n", "220 mail.example.com ESMTP ready\r\n", "\x16\x03\x01\x02"}) {
        // PrintToString escapes control bytes, which keeps the trace readable.
        SCOPED_TRACE(testing::PrintToString(std::string(reply)));
        RawReplyServer server(reply);
        ASSERT_TRUE(server.IsRunning());
        // If the client kept waiting for a proper answer, the request would end as a timeout and
        // fail the kind check.
        HttpRequest r = Fetch({.url = server.Url("/json/"), .timeoutSeconds = 5});
        EXPECT_EQ(r.ErrorKind(), HttpErrorKind::NotHttp) << r.Detail();
        EXPECT_EQ(r.Error(), "Response is not HTTP");
    }
}

TEST_F(HttpAnswerShapesTest, OversizedHeadersAreNamedSo) {
    StandInServer server;
    ASSERT_TRUE(server.IsRunning()) << server.StartError();
    StandInAnswer manyLines = StandInAnswer::Json("{}");
    // Each of these headers is small, so a limit on single lines alone would miss them. The second
    // path sends one header value of 204800 bytes instead.
    for (int i = 0; i < 400; ++i) manyLines.WithHeader("X-Filler-" + std::to_string(i), std::string(100, 'a'));
    server.On("/many", manyLines);
    server.On("/one", StandInAnswer::Json("{}").WithHeader("Set-Cookie", std::string(200 * 1024, 'b')));
    for (const char* path : {"/many", "/one"}) {
        SCOPED_TRACE(path);
        HttpRequest r = Fetch({.url = server.Url(path)});
        EXPECT_EQ(r.ErrorKind(), HttpErrorKind::HeaderTooLarge) << r.Detail();
        EXPECT_EQ(r.Error(), "Response header too large");
    }
    // An ordinary answer's headers stay well inside the limit.
    server.On("/fine", StandInAnswer::Json("{}").WithHeader("X-Note", std::string(4000, 'c')));
    EXPECT_TRUE(Fetch({.url = server.Url("/fine")}).Succeeded());
}

TEST_F(HttpAnswerShapesTest, BodiesInAChineseCharsetArriveAsUtf8) {
    StandInServer server;
    ASSERT_TRUE(server.IsRunning()) << server.StartError();
    const std::string gbk = ReadData("pconline_Guangzhou_gbk.json");
    const std::string utf8 = ReadData("pconline_Guangzhou_utf8.json");
    ASSERT_FALSE(gbk.empty());
    // If both files held the same bytes, the conversion rows would pass without any conversion
    // taking place.
    ASSERT_NE(gbk, utf8);
    struct Case {
        const char* contentType;
        std::string body;
        HttpErrorKind kind;
        std::string expected;
    };
    // The final \xd6 is followed by the closing quote, 0x22, while GBK trail bytes start at 0x40.
    // The text is therefore invalid as GBK as well as UTF-8.
    const std::string invalidUtf8 = "{\"city\":\"\xb9\xe3\xd6\"}";
    const Case cases[] = {
        {"application/json; charset=GBK", gbk, HttpErrorKind::None, utf8},
        {"text/html;charset=gb2312", gbk, HttpErrorKind::None, utf8},
        {"application/json; charset=\"GB18030\"", gbk, HttpErrorKind::None, utf8},
        {"application/json; charset=utf-8", utf8, HttpErrorKind::None, utf8},
        // No charset: taken as it is, and the readers decide.
        {"application/json", invalidUtf8, HttpErrorKind::None, invalidUtf8},
        // A lead byte with no trail byte is not GBK text.
        {"application/json; charset=gbk", invalidUtf8, HttpErrorKind::UndecodableBody, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        StandInAnswer answer = StandInAnswer::Text(c.body);
        // Replaces the type set by Text, so that the charset in the row is the one the client
        // sees.
        answer.contentType = c.contentType;
        // Every round registers the same path again, so the newest answer has to replace the one
        // before it.
        server.On("/ip", answer);
        HttpRequest r = Fetch({.url = server.Url("/ip")});
        EXPECT_EQ(r.ErrorKind(), c.kind) << r.Detail();
        // An undecodable body is handed over as empty, not as raw or half-converted bytes.
        EXPECT_EQ(r.Body(), c.expected);
        if (c.kind == HttpErrorKind::UndecodableBody) {
            EXPECT_EQ(r.Error(), "Response body cannot be decoded");
        }
    }
}

// The parameter name matches in any letter case and must match whole, so notcharset does not
// count. Quotes and the blanks around the equals sign are dropped, the value is lowercased, and a
// type without the parameter gives an empty string.
TEST(BodyCharset, ReadsTheCharsetParameter) {
    EXPECT_EQ(CharsetOf("application/json; charset=GBK"), "gbk");
    EXPECT_EQ(CharsetOf("text/html; q=1; Charset = \"GB2312\" ; x=y"), "gb2312");
    EXPECT_EQ(CharsetOf("application/json"), "");
    EXPECT_EQ(CharsetOf("application/json; notcharset=gbk"), "");
}

}  // namespace
}  // namespace vuvad
