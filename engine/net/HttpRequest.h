#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vuvad {

// Every member has an initialiser so that designated initialisers can name only a few.
struct HttpRequestOptions {
    std::string url{};
    // Sent in order; a header named like one curl adds itself (User-Agent, Accept) replaces it.
    std::vector<std::pair<std::string, std::string>> headers{};
    // Whole-transfer limit. Zero or less means the default; a request is never unbounded.
    double timeoutSeconds = 0;
    // Clamped to 0..5. Zero follows nothing: the 3xx answer itself is the result.
    int maxRedirects = 5;
    // PEM bundle that replaces the system's trusted roots (tests use their own CA).
    std::string caFile{};
    std::size_t maxBodyBytes = std::size_t{1} << 20;
};

inline constexpr double kDefaultHttpTimeoutSeconds = 30.0;
inline constexpr int kMaxHttpRedirects = 5;
inline constexpr const char* kDefaultUserAgent = "VuvadAzav2048/1.0";

// Why a request got no usable answer. An answer with any HTTP status (404 too) is None.
enum class HttpErrorKind {
    None,
    InvalidUrl,
    InvalidHeader,
    HostNotFound,
    ConnectionFailed,
    ConnectionLost,
    Timeout,
    Tls,
    TooManyRedirects,
    InsecureRedirect,
    NotHttp,          // the server answered, but not in HTTP
    HeaderTooLarge,
    BodyTooLarge,
    UndecodableBody,  // bytes that are not text in the charset the answer named
    NotSent,          // the caller's own settings kept the request from going out
    Aborted,
    Other,
};

// The stable text for a kind; what the location checks log. Empty for None.
const char* HttpErrorText(HttpErrorKind kind);
// "HTTP/1.1 404 Not Found"; the error text of an answer with a status of 400 or more.
std::string HttpStatusErrorText(long status);

namespace detail {
struct HttpTransfer;
}

// A shared handle to one GET. Copies see the same request; when the last copy of an
// unfinished request goes away, the request is aborted and its resources released.
// A default-constructed handle reads as a finished, aborted request.
class HttpRequest {
public:
    HttpRequest() = default;

    bool IsDone() const;
    // Last HTTP status seen, 0 when no answer arrived. Meaningful once done.
    long Status() const;
    HttpErrorKind ErrorKind() const;
    // Empty on success; the kind's text on a transport error; the status line for >= 400.
    const std::string& Error() const;
    // libcurl's own wording of a transport error, for diagnostics only; never compare it.
    const std::string& Detail() const;
    // The answer's body (also for 4xx/5xx); empty after a transport error. A body whose
    // Content-Type names a charset other than UTF-8 has been converted to UTF-8.
    const std::string& Body() const;
    const std::string& Url() const;

    // Finished with a transport error (no usable answer).
    bool IsNetworkError() const { return IsDone() && ErrorKind() != HttpErrorKind::None; }
    // Finished with an answer whose status is 400 or more.
    bool IsHttpError() const { return IsDone() && ErrorKind() == HttpErrorKind::None && Status() >= 400; }
    bool Succeeded() const { return IsDone() && ErrorKind() == HttpErrorKind::None && Status() < 400; }

    // Stops an unfinished request; it then reads as done with kind Aborted. No-op once done.
    void Abort();

    // A request that never went out, already done with kind NotSent; `why` is its Detail().
    static HttpRequest NotSent(std::string why);

private:
    friend class HttpClient;
    struct Owner;
    explicit HttpRequest(std::shared_ptr<Owner> owner) : owner_(std::move(owner)) {}
    const detail::HttpTransfer& Transfer() const;

    std::shared_ptr<Owner> owner_;
};

}  // namespace vuvad
