#pragma once
// Internal to engine/net: the state behind an HttpRequest handle.
#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"

namespace vuvad {
class HttpClient;

namespace detail {

struct HttpTransfer {
    HttpClient* client = nullptr;  // null once finished or when the client went away
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;

    // Redirect chain state, kept by the header callback.
    bool followsRedirects = false;
    bool reachedHttps = false;  // once true, a redirect to plain HTTP is refused
    long hopStatus = 0;         // status of the answer whose headers are arriving
    std::size_t headerBytes = 0;
    bool headerTooLarge = false;
    bool insecureRedirect = false;

    bool done = false;
    long status = 0;
    HttpErrorKind kind = HttpErrorKind::None;
    std::string error;
    std::string detail;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Marks the transfer finished with a transport error (no usable answer).
    void Fail(HttpErrorKind failure, std::string why);
    void Abort();
    // Frees the curl handles; safe to call twice.
    void FreeHandles();
};

// The kind a libcurl result code stands for, from one table. Codes that only a write or header
// callback's refusal produces are told apart by HttpClient from the transfer's own flags.
HttpErrorKind CurlErrorKind(int curlCode);

}  // namespace detail

struct HttpRequest::Owner {
    std::shared_ptr<detail::HttpTransfer> transfer;
    ~Owner();
};

}  // namespace vuvad
