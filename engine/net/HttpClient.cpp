#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "engine/net/BodyCharset.h"
#include "engine/net/HttpTransfer.h"

namespace vuvad {
namespace {

using detail::HttpTransfer;

CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

void InitCurlOnce() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t bytes = size * count;
    if (bytes > t->maxBodyBytes - t->body.size()) {
        t->bodyTooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns the lower-cased scheme of an absolute http(s) URL with a host, or empty.
std::string CheckedScheme(const std::string& url) {
    std::string scheme;
    CURLU* u = curl_url();
    if (!u) return scheme;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0') {
            scheme = Lowered(part);
        }
        curl_free(part);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return scheme == "http" || scheme == "https" ? scheme : std::string();
}

bool ValidHeader(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        // Token characters only: anything else could split or smuggle headers.
        if (c <= 0x20 || c >= 0x7f || c == ':' || c == ';') return false;
    }
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

long TimeoutMs(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) seconds = kDefaultHttpTimeoutSeconds;
    seconds = std::clamp(seconds, 0.001, 3600.0);
    return static_cast<long>(std::llround(seconds * 1000.0));
}

// What each libcurl result means for a caller. The first URL is checked before a request starts
// and every redirect target is judged by OnHeader, so an unsupported protocol can only be an
// answer curl would not read as HTTP (HTTP/0.9 or anything else).
struct CodeKind {
    CURLcode code;
    HttpErrorKind kind;
};
constexpr CodeKind kCurlCodeKinds[] = {
    {CURLE_OK, HttpErrorKind::None},
    {CURLE_URL_MALFORMAT, HttpErrorKind::InvalidUrl},
    {CURLE_UNSUPPORTED_PROTOCOL, HttpErrorKind::NotHttp},
    {CURLE_WEIRD_SERVER_REPLY, HttpErrorKind::NotHttp},
    {CURLE_COULDNT_RESOLVE_HOST, HttpErrorKind::HostNotFound},
    {CURLE_COULDNT_RESOLVE_PROXY, HttpErrorKind::HostNotFound},
    {CURLE_COULDNT_CONNECT, HttpErrorKind::ConnectionFailed},
    {CURLE_OPERATION_TIMEDOUT, HttpErrorKind::Timeout},
    {CURLE_GOT_NOTHING, HttpErrorKind::ConnectionLost},
    {CURLE_PARTIAL_FILE, HttpErrorKind::ConnectionLost},
    {CURLE_RECV_ERROR, HttpErrorKind::ConnectionLost},
    {CURLE_SEND_ERROR, HttpErrorKind::ConnectionLost},
    {CURLE_HTTP2, HttpErrorKind::ConnectionLost},
    {CURLE_HTTP2_STREAM, HttpErrorKind::ConnectionLost},
    {CURLE_SSL_CONNECT_ERROR, HttpErrorKind::Tls},
    {CURLE_PEER_FAILED_VERIFICATION, HttpErrorKind::Tls},
    {CURLE_SSL_CERTPROBLEM, HttpErrorKind::Tls},
    {CURLE_SSL_CIPHER, HttpErrorKind::Tls},
    {CURLE_SSL_CACERT_BADFILE, HttpErrorKind::Tls},
    {CURLE_SSL_ENGINE_NOTFOUND, HttpErrorKind::Tls},
    {CURLE_SSL_ENGINE_SETFAILED, HttpErrorKind::Tls},
    {CURLE_SSL_ENGINE_INITFAILED, HttpErrorKind::Tls},
    {CURLE_SSL_SHUTDOWN_FAILED, HttpErrorKind::Tls},
    {CURLE_SSL_CRL_BADFILE, HttpErrorKind::Tls},
    {CURLE_SSL_ISSUER_ERROR, HttpErrorKind::Tls},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, HttpErrorKind::Tls},
    {CURLE_SSL_INVALIDCERTSTATUS, HttpErrorKind::Tls},
    {CURLE_SSL_CLIENTCERT, HttpErrorKind::Tls},
    {CURLE_USE_SSL_FAILED, HttpErrorKind::Tls},
    {CURLE_TOO_MANY_REDIRECTS, HttpErrorKind::TooManyRedirects},
    {CURLE_FILESIZE_EXCEEDED, HttpErrorKind::BodyTooLarge},
    {CURLE_BAD_CONTENT_ENCODING, HttpErrorKind::UndecodableBody},
    {CURLE_ABORTED_BY_CALLBACK, HttpErrorKind::Aborted},
    // libcurl 7.x reports a header line over its own 100 KiB limit as running out of memory.
    {CURLE_OUT_OF_MEMORY, HttpErrorKind::HeaderTooLarge},
};

// Our header callback stops at a quarter of libcurl's limit, so its own refusal is the usual one.
constexpr std::size_t kMaxHeaderBytes = 32 * 1024;

HttpErrorKind Classify(CURLcode code, const HttpTransfer& t) {
    if (code == CURLE_WRITE_ERROR) {
        // Only our callbacks refuse to write; each says why.
        if (t.bodyTooLarge) return HttpErrorKind::BodyTooLarge;
        if (t.headerTooLarge) return HttpErrorKind::HeaderTooLarge;
        if (t.insecureRedirect) return HttpErrorKind::InsecureRedirect;
        return HttpErrorKind::Other;
    }
    // The backstop of CURLOPT_REDIR_PROTOCOLS, should OnHeader ever let a target through.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && t.insecureRedirect) return HttpErrorKind::InsecureRedirect;
    return detail::CurlErrorKind(code);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Lowered(text.substr(0, prefix.size())) == prefix;
}

std::string_view TrimmedHeaderValue(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// The lower-cased scheme of `location` resolved against `base`; empty when it does not resolve.
std::string RedirectScheme(const char* base, std::string_view location) {
    std::string scheme;
    CURLU* u = curl_url();
    if (!u) return scheme;
    const std::string target(location);
    if (curl_url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, target.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) scheme = Lowered(part);
        curl_free(part);
    }
    curl_url_cleanup(u);
    return scheme;
}

// Sees every header line of every answer in a redirect chain, before libcurl follows it.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (StartsWithIgnoringCase(line, "http/")) {
        t->headerBytes = 0;
        t->hopStatus = 0;
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            for (std::size_t i = space + 1; i < line.size() && i < space + 4 && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
                t->hopStatus = t->hopStatus * 10 + (line[i] - '0');
        }
        char* url = nullptr;
        if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url &&
            StartsWithIgnoringCase(url, "https:"))
            t->reachedHttps = true;
    }
    t->headerBytes += bytes;
    if (t->headerBytes > kMaxHeaderBytes) {
        t->headerTooLarge = true;
        return 0;
    }
    if (t->followsRedirects && t->hopStatus >= 300 && t->hopStatus < 400 && StartsWithIgnoringCase(line, "location:")) {
        char* url = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
        const std::string scheme = RedirectScheme(url ? url : "", TrimmedHeaderValue(line.substr(9)));
        // The strictest scheme seen so far rules: a chain that reached TLS never leaves it.
        if (scheme != "https" && !(scheme == "http" && !t->reachedHttps)) {
            t->insecureRedirect = true;
            return 0;
        }
    }
    return bytes;
}

// Applies every option; one refusal is enough to not start, since some are safety options.
CURLcode Configure(HttpTransfer& t, const HttpRequestOptions& o, bool https) {
    CURL* e = t.easy;
    const int redirects = std::clamp(o.maxRedirects, 0, kMaxHttpRedirects);
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption opt, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(e, opt, value);
    };
    set(CURLOPT_URL, t.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_HTTPGET, 1L);
    // An empty proxy overrides http_proxy, https_proxy and ALL_PROXY from the environment.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Once on TLS, a redirect may never fall back to plain text. OnHeader applies the rule to every
    // hop; this only covers the first.
    set(CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    t.reachedHttps = https;
    t.followsRedirects = redirects > 0;
    // With no redirects allowed, the 3xx answer itself is handed back rather than an error.
    set(CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(redirects));
    const long timeoutMs = TimeoutMs(o.timeoutSeconds);
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) set(CURLOPT_CAINFO, o.caFile.c_str());
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_HEADERFUNCTION, &OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
    // Refuses early when the announced length is already too big; OnBody catches the rest.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBodyBytes));
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_USERAGENT, kDefaultUserAgent);
    for (const auto& [name, value] : o.headers) {
        // "Name;" is curl's spelling for a header sent with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl_slist_append(t.headers, line.c_str());
        if (!grown) return CURLE_OUT_OF_MEMORY;
        t.headers = grown;
    }
    if (t.headers) set(CURLOPT_HTTPHEADER, t.headers);
    return rc;
}

}  // namespace

namespace detail {

HttpErrorKind CurlErrorKind(int curlCode) {
    for (const CodeKind& entry : kCurlCodeKinds)
        if (entry.code == curlCode) return entry.kind;
    return HttpErrorKind::Other;
}

}  // namespace detail

HttpClient::HttpClient() {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    auto running = std::move(active_);
    active_.clear();
    for (auto& [raw, transfer] : running) {
        curl_multi_remove_handle(Multi(multi_), transfer->easy);
        transfer->FreeHandles();
        transfer->client = nullptr;
        transfer->Fail(HttpErrorKind::Aborted, "client shut down");
    }
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

HttpClient& HttpClient::Default() {
    static HttpClient client;
    return client;
}

HttpRequest HttpClient::Get(HttpRequestOptions options) {
    auto transfer = std::make_shared<HttpTransfer>();
    HttpTransfer& t = *transfer;
    t.url = std::move(options.url);
    t.maxBodyBytes = options.maxBodyBytes == 0 ? std::size_t{1} << 20
                                               : std::min(options.maxBodyBytes, std::size_t{1} << 20);
    auto owner = std::make_shared<HttpRequest::Owner>();
    owner->transfer = transfer;
    HttpRequest request(std::move(owner));

    const std::string scheme = CheckedScheme(t.url);
    if (scheme.empty()) {
        t.Fail(HttpErrorKind::InvalidUrl, "not an absolute http or https URL");
        return request;
    }
    for (const auto& [name, value] : options.headers) {
        if (!ValidHeader(name, value)) {
            t.Fail(HttpErrorKind::InvalidHeader, fmt::format("header '{}' cannot be sent", name));
            return request;
        }
    }
    if (!multi_ || !(t.easy = curl_easy_init())) {
        t.Fail(HttpErrorKind::Other, "libcurl could not be initialised");
        return request;
    }
    if (CURLcode rc = Configure(t, options, scheme == "https"); rc != CURLE_OK) {
        t.FreeHandles();
        t.Fail(HttpErrorKind::Other, fmt::format("libcurl refused an option: {}", curl_easy_strerror(rc)));
        return request;
    }
    Start(transfer);
    return request;
}

void HttpClient::Start(const std::shared_ptr<HttpTransfer>& transfer) {
    HttpTransfer& t = *transfer;
    if (CURLMcode mc = curl_multi_add_handle(Multi(multi_), t.easy); mc != CURLM_OK) {
        t.FreeHandles();
        t.Fail(HttpErrorKind::Other, curl_multi_strerror(mc));
        return;
    }
    t.client = this;
    active_.emplace(&t, transfer);
}

void HttpClient::Release(HttpTransfer& transfer) {
    curl_multi_remove_handle(Multi(multi_), transfer.easy);
    transfer.FreeHandles();
    transfer.client = nullptr;
    active_.erase(&transfer);  // callers hold their own reference
}

void HttpClient::Finish(HttpTransfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
    const std::string contentType = type ? type : "";
    const HttpErrorKind kind = Classify(code, t);
    std::string why = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    Release(t);
    t.status = status;
    if (kind != HttpErrorKind::None) {
        t.Fail(kind, std::move(why));
        return;
    }
    if (ConvertToUtf8(t.body, CharsetOf(contentType)) == CharsetVerdict::Undecodable) {
        t.Fail(HttpErrorKind::UndecodableBody, "the body is not valid " + CharsetOf(contentType));
        return;
    }
    t.done = true;
    if (status >= 400) t.error = HttpStatusErrorText(status);
}

void HttpClient::Poll() {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        auto it = active_.find(static_cast<HttpTransfer*>(raw));
        if (it == active_.end()) continue;
        const CURLcode result = msg->data.result;  // msg dies with the handle's removal
        auto keep = it->second;
        Finish(*keep, result);
    }
}

bool HttpClient::PollUntilDone(std::span<const HttpRequest> requests, double guardSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(guardSeconds));
    for (;;) {
        Poll();
        if (std::all_of(requests.begin(), requests.end(), [](const HttpRequest& r) { return r.IsDone(); }))
            return true;
        if (Clock::now() >= deadline) return false;
        if (!active_.empty()) {
            curl_multi_poll(Multi(multi_), nullptr, 0, 5, nullptr);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

bool HttpClient::PollUntilDone(const HttpRequest& request, double guardSeconds) {
    return PollUntilDone(std::span<const HttpRequest>(&request, 1), guardSeconds);
}

}  // namespace vuvad
