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

}  // namespace detail

struct HttpRequest::Owner {
    std::shared_ptr<detail::HttpTransfer> transfer;
    ~Owner();
};

}  // namespace vuvad
