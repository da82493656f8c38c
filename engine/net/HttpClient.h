#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <unordered_map>

#include "engine/net/HttpRequest.h"

namespace vuvad {

// Runs GET requests over one libcurl multi handle, driven only by Poll() on the thread
// that owns the client (the main thread in the game). Nothing here blocks except
// PollUntilDone, which is for tests and tools.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();  // aborts what is still running
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client that the frame loop polls.
    static HttpClient& Default();

    // Never fails: a request that cannot start comes back already done with its error.
    HttpRequest Get(HttpRequestOptions options);

    // Advances every transfer without waiting and finishes those that ended.
    void Poll();

    std::size_t ActiveCount() const { return active_.size(); }

    // Blocks, polling, until every request is done or the wall-clock guard runs out.
    // Returns whether all finished. Tests and tools only: the game never waits.
    bool PollUntilDone(std::span<const HttpRequest> requests, double guardSeconds = 20.0);
    bool PollUntilDone(const HttpRequest& request, double guardSeconds = 20.0);

private:
    friend struct detail::HttpTransfer;
    void Start(const std::shared_ptr<detail::HttpTransfer>& transfer);
    void Finish(detail::HttpTransfer& transfer, int curlCode);
    void Release(detail::HttpTransfer& transfer);

    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::unordered_map<detail::HttpTransfer*, std::shared_ptr<detail::HttpTransfer>> active_;
};

}  // namespace vuvad
