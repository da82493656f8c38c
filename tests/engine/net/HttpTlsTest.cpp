#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

namespace vuvad {
namespace {

class HttpTlsTest : public ::testing::Test {
protected:
    // The directory is made first because the certificates are written into it; TearDownTestSuite
    // deletes the two in the opposite order.
    static void SetUpTestSuite() {
        dir_ = new ScopedTempDir("vuvad-net-tls");
        certs_ = new TestCertificates(TestCertificates::Make(dir_->Path()));
    }
    static void TearDownTestSuite() {
        delete certs_;
        delete dir_;
    }

    // Skips instead of failing when the build or the machine cannot provide TLS or certificates.
    // GTEST_SKIP in SetUp also keeps the test body from running.
    void SetUp() override {
        if (!StandInServer::TlsSupported()) GTEST_SKIP() << "cpp-httplib was built without OpenSSL: no TLS stand-in";
        if (!certs_->Ok()) GTEST_SKIP() << "no test certificates: " << certs_->error;
    }

    // With wrongHost the server presents a certificate made for another name, which should fail
    // only the host check.
    static std::unique_ptr<StandInServer> TlsServer(bool wrongHost = false) {
        auto server = std::make_unique<StandInServer>(
            wrongHost ? StandInTls{certs_->wrongHostCert, certs_->wrongHostKey}
                      : StandInTls{certs_->serverCert, certs_->serverKey});
        EXPECT_TRUE(server->IsRunning()) << server->StartError();
        return server;
    }

    HttpRequest Fetch(HttpRequestOptions options) {
        HttpRequest r = client.Get(std::move(options));
        EXPECT_TRUE(client.PollUntilDone(r)) << "still running: " << r.Url();
        return r;
    }

    static std::string CaFile() { return certs_->caFile.string(); }

    HttpClient client;
    // Static because the suite-level functions have no fixture object; inline lets them be defined
    // inside the class.
    static inline ScopedTempDir* dir_ = nullptr;
    static inline TestCertificates* certs_ = nullptr;
};

TEST_F(HttpTlsTest, TrustedTestCaCompletesTheRequest) {
    auto server = TlsServer();
    server->On("/json/", StandInAnswer::Json("{\"city\":\"上海\"}"));
    // The one server certificate has to be valid for the numeric address as well as for the name.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        HttpRequest r = Fetch({.url = server->UrlAt(host, "/json/"), .caFile = CaFile()});
        EXPECT_TRUE(r.Succeeded()) << r.Error() << " / " << r.Detail();
        EXPECT_EQ(r.Body(), "{\"city\":\"上海\"}");
    }
}

TEST_F(HttpTlsTest, CertificatesThatDoNotCheckOutEndAsTls) {
    struct Case {
        const char* name;
        bool wrongHost;
        bool trustTestCa;
    };
    // The second case does trust the issuer, so the host name is the only thing left that can
    // fail.
    const Case cases[] = {
        {"issuer not trusted", false, false},
        {"name does not match the host", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = TlsServer(c.wrongHost);
        server->On("/json/", StandInAnswer::Json("{}"));
        HttpRequest r = Fetch({.url = server->Url("/json/"), .caFile = c.trustTestCa ? CaFile() : ""});
        EXPECT_EQ(r.ErrorKind(), HttpErrorKind::Tls) << r.Detail();
        EXPECT_EQ(r.Error(), "Unable to complete SSL connection");
        EXPECT_TRUE(server->Requests().empty());  // nothing was sent over an unverified channel
    }
}

TEST_F(HttpTlsTest, HttpsNeverRedirectsToPlainHttp) {
    auto secure = TlsServer();
    StandInServer plain;
    plain.On("/json/", StandInAnswer::Json("{}"));
    secure->On("/json/", StandInAnswer::Redirect(plain.Url("/json/")));
    HttpRequest r = Fetch({.url = secure->Url("/json/"), .caFile = CaFile()});
    EXPECT_EQ(r.ErrorKind(), HttpErrorKind::InsecureRedirect) << r.Detail();
    EXPECT_EQ(r.Error(), "Unsafe redirect refused");
    // The refusal comes before the plain server is contacted, not after its answer.
    EXPECT_TRUE(plain.Requests().empty());
}

// Goes HTTP, HTTPS, HTTP. The request began on plain HTTP, so the rule cannot look at the first
// URL alone: once a hop has used HTTPS, later hops must too.
TEST_F(HttpTlsTest, AChainThatReachedHttpsNeverFallsBackToHttp) {
    auto secure = TlsServer();
    StandInServer entry;
    StandInServer plain;
    plain.On("/json/", StandInAnswer::Json("{\"city\":\"广州\"}"));
    entry.On("/json/", StandInAnswer::Redirect(secure->Url("/hop")));
    secure->On("/hop", StandInAnswer::Redirect(plain.Url("/json/")));
    HttpRequest r = Fetch({.url = entry.Url("/json/"), .caFile = CaFile()});
    EXPECT_EQ(r.ErrorKind(), HttpErrorKind::InsecureRedirect) << r.Detail();
    EXPECT_EQ(r.Error(), "Unsafe redirect refused");
    // Shows that the chain did get to the HTTPS hop and was stopped at the step after it.
    EXPECT_EQ(secure->RequestsTo("/hop").size(), 1u);
    EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(HttpTlsTest, HttpMayRedirectToHttps) {
    auto secure = TlsServer();
    StandInServer plain;
    secure->On("/json/", StandInAnswer::Json("{\"city\":\"杭州\"}"));
    plain.On("/json/", StandInAnswer::Redirect(secure->Url("/json/"), 301));
    HttpRequest r = Fetch({.url = plain.Url("/json/"), .caFile = CaFile()});
    EXPECT_TRUE(r.Succeeded()) << r.Error() << " / " << r.Detail();
    EXPECT_EQ(r.Body(), "{\"city\":\"杭州\"}");
}

}  // namespace
}  // namespace vuvad
