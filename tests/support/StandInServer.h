#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vuvad {

enum class StandInDrop {
    None,
    BeforeAnswer,  // hang up without sending a byte
    MidBody,       // send the headers and half the body, then hang up
};

// How a route answers one request.
struct StandInAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};  // waits in its own thread: other requests go on
    StandInDrop drop = StandInDrop::None;
    bool chunked = false;  // stream the body without a Content-Length

    static StandInAnswer Json(std::string body, int status = 200);
    static StandInAnswer Text(std::string body, int status = 200);
    // A recorded answer read from a file (a JSON body); an unreadable file is a 500 saying so.
    static StandInAnswer FromFile(const std::filesystem::path& file, int status = 200);
    static StandInAnswer Redirect(std::string location, int status = 302);
    static StandInAnswer Drop(StandInDrop how = StandInDrop::BeforeAnswer);
    static StandInAnswer Huge(std::size_t bytes);

    StandInAnswer& After(std::chrono::milliseconds wait) {
        delay = wait;
        return *this;
    }
    StandInAnswer& WithHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

// One request as the stand-in saw it.
struct StandInRequest {
    std::string method;
    std::string path;   // decoded, without the query
    std::string query;  // raw, without the '?'
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::steady_clock::time_point received;
    std::chrono::steady_clock::time_point answered;  // when the answer (or hang-up) began

    // Case-insensitive; empty when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

struct StandInTls {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};

// An HTTP(S) server on 127.0.0.1 with an ephemeral port, serving from background threads
// so that delayed answers never hold up other requests. Unknown routes answer 404.
// Routes and the request record may be changed and read while it runs.
class StandInServer {
public:
    StandInServer();
    explicit StandInServer(const StandInTls& tls);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // Whether cpp-httplib was built with TLS; without it a TLS server never runs.
    static bool TlsSupported();

    bool IsRunning() const;
    const std::string& StartError() const;
    bool IsTls() const;
    int Port() const;
    std::string BaseUrl() const;  // "http://127.0.0.1:PORT" or "https://..."
    std::string Url(std::string_view pathAndQuery) const;
    // The same port under another host name, e.g. "localhost".
    std::string UrlAt(std::string_view host, std::string_view pathAndQuery) const;

    // A later route for the same path and query replaces an earlier one; a route with a
    // query (the raw text after '?', matched exactly) is preferred over one without.
    void On(std::string path, StandInAnswer answer);
    void On(std::string path, std::string query, StandInAnswer answer);
    // The n-th request gets the n-th answer; the last one repeats (retries, flaky services).
    void OnSequence(std::string path, std::vector<StandInAnswer> answers);
    // path -> path/1 -> ... -> path/(hops-1) -> finalLocation, each hop a redirect.
    void RedirectChain(const std::string& path, int hops, std::string finalLocation, int status = 302);

    std::vector<StandInRequest> Requests() const;
    std::vector<StandInRequest> RequestsTo(std::string_view path) const;
    void ClearRequests();

    // Wakes delayed answers and stops serving; the destructor does it too.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A loopback port that nothing listens on (for refused connections and dead proxies).
int UnusedLoopbackPort();

}  // namespace vuvad
