#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace vuvad {

// A loopback TCP server that answers every connection with the same bytes, whatever was asked,
// then hangs up: for services that do not speak HTTP at all.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string reply);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    bool IsRunning() const { return listenFd_ >= 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& pathAndQuery) const;

private:
    void Serve();

    std::string reply_;
    int listenFd_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vuvad
