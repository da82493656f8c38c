/*
 * Turns failures and HTTP statuses into fixed texts, and implements the handle through which
 * callers read or cancel a request. Handle and client share one transfer: the client fills it
 * during Poll, and the accessors here read its current state. Failing, aborting and never being
 * sent all pass through Fail, which leaves the transfer done. Cancelling needs the client to let
 * go of the curl handle first.
 */
#include "engine/net/HttpRequest.h"

#include <fmt/format.h>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransfer.h"

namespace vuvad {

const char* HttpErrorText(HttpErrorKind kind) {
    // The location checks log these verbatim, so they must not drift with libcurl's wording.
    switch (kind) {
        case HttpErrorKind::None: return "";
        case HttpErrorKind::InvalidUrl: return "Malformed URL";
        case HttpErrorKind::InvalidHeader: return "Malformed request header";
        case HttpErrorKind::HostNotFound: return "Cannot resolve destination host";
        case HttpErrorKind::ConnectionFailed: return "Cannot connect to destination host";
        case HttpErrorKind::ConnectionLost: return "Failed to receive data";
        case HttpErrorKind::Timeout: return "Request timeout";
        case HttpErrorKind::Tls: return "Unable to complete SSL connection";
        case HttpErrorKind::TooManyRedirects: return "Redirect limit exceeded";
        case HttpErrorKind::InsecureRedirect: return "Unsafe redirect refused";
        case HttpErrorKind::NotHttp: return "Response is not HTTP";
        case HttpErrorKind::HeaderTooLarge: return "Response header too large";
        case HttpErrorKind::BodyTooLarge: return "Response body too large";
        case HttpErrorKind::UndecodableBody: return "Response body cannot be decoded";
        case HttpErrorKind::NotSent: return "Request not sent";
        case HttpErrorKind::Aborted: return "Request aborted";
        case HttpErrorKind::Other: return "Unknown Error";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new kind has no text.
    return "Unknown Error";
}

// Null for a status not in the table; HttpStatusErrorText then prints the number alone.
static const char* ReasonPhrase(long status) {
    switch (status) {
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return nullptr;
    }
}

std::string HttpStatusErrorText(long status) {
    // Built from our own table rather than the server's status line, so a service's odd
    // reason phrase cannot change what gets logged.
    const char* reason = ReasonPhrase(status);
    // 404 gives "HTTP/1.1 404 Not Found" and 418 gives "HTTP/1.1 418". The version is fixed text,
    // whatever protocol the answer used.
    return reason ? fmt::format("HTTP/1.1 {} {}", status, reason) : fmt::format("HTTP/1.1 {}", status);
}

namespace detail {

// Leaves status alone, so a failure after the headers still reports the one that Finish stored.
// Any partial body is dropped, so callers never read half an answer from a failed request.
void HttpTransfer::Fail(HttpErrorKind failure, std::string why) {
    done = true;
    kind = failure;
    error = HttpErrorText(failure);
    detail = std::move(why);
    body.clear();
    body.shrink_to_fit();
}

// Does nothing once done, so a late or repeated abort cannot wipe a finished answer.
void HttpTransfer::Abort() {
    if (done) return;
    // client is set only while the transfer is active. Release erases the client's shared_ptr, so
    // the caller must hold another, or this object would be gone before Fail runs.
    if (client) client->Release(*this);
    Fail(HttpErrorKind::Aborted, "aborted by the caller");
}

// An active handle must leave the multi handle before this, as Release does. The easy handle goes
// before the header list because libcurl keeps a pointer to that list rather than a copy. Nulling
// both makes a second call do nothing.
void HttpTransfer::FreeHandles() {
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
    if (headers) curl_slist_free_all(headers);
    headers = nullptr;
}

}  // namespace detail

// The client's active map also holds the transfer, so the transfer's own count cannot show that
// callers have lost interest. This separate object can, and its member keeps the transfer alive
// during Abort.
HttpRequest::Owner::~Owner() {
    // The last handle is gone: nobody can read the answer, so stop paying for it.
    if (transfer && !transfer->done) transfer->Abort();
}

// A handle without an owner reads as a finished, aborted request, so the accessors need no null
// checks and a loop waiting for IsDone ends.
const detail::HttpTransfer& HttpRequest::Transfer() const {
    static const detail::HttpTransfer kNoRequest = [] {
        detail::HttpTransfer t;
        t.Fail(HttpErrorKind::Aborted, "no request");
        return t;
    }();
    return owner_ ? *owner_->transfer : kNoRequest;
}

bool HttpRequest::IsDone() const { return Transfer().done; }
long HttpRequest::Status() const { return Transfer().status; }
HttpErrorKind HttpRequest::ErrorKind() const { return Transfer().kind; }
// Check this as well as ErrorKind: for a status of 400 or more, Finish sets the text but no kind,
// and keeps the body.
const std::string& HttpRequest::Error() const { return Transfer().error; }
const std::string& HttpRequest::Detail() const { return Transfer().detail; }
// The reference points into the live transfer: the text grows as data arrives and is emptied on
// failure.
const std::string& HttpRequest::Body() const { return Transfer().body; }
const std::string& HttpRequest::Url() const { return Transfer().url; }

void HttpRequest::Abort() {
    if (owner_) owner_->transfer->Abort();
}

// The result is done from birth and has no client, so Poll never sees it and the owner's
// destructor has nothing to abort.
HttpRequest HttpRequest::NotSent(std::string why) {
    auto owner = std::make_shared<Owner>();
    owner->transfer = std::make_shared<detail::HttpTransfer>();
    owner->transfer->Fail(HttpErrorKind::NotSent, std::move(why));
    return HttpRequest(std::move(owner));
}

}  // namespace vuvad
