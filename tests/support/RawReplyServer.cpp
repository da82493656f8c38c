/*
 * Opens a loopback TCP listener on a port the kernel picks and sends one fixed byte string to its
 * clients, one at a time, from a single background thread. The constructor starts the thread only
 * after the socket is ready; if set-up fails, the port and descriptor stay at -1 and no thread
 * runs. The destructor raises a flag, joins the thread and only then closes the listening socket,
 * because the loop still polls it.
 */
#include "tests/support/RawReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace vuvad {

RawReplyServer::RawReplyServer(std::string reply) : reply_(std::move(reply)) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return;
    }
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

RawReplyServer::~RawReplyServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
}

std::string RawReplyServer::Url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

void RawReplyServer::Serve() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms time-out bounds how long a raised stopping_ goes unnoticed while no client
        // connects.
        if (poll(&p, 1, 50) <= 0) continue;
        const int client = accept(listenFd_, nullptr, nullptr);
        if (client < 0) continue;
        // Read what the client sent first, so that the reply does not race its request.
        char buffer[4096];
        pollfd c{client, POLLIN, 0};
        // Wait at most one second, so that a client that connects and stays silent still gets the
        // reply.
        if (poll(&c, 1, 1000) > 0) (void)recv(client, buffer, sizeof buffer, 0);
        std::size_t sent = 0;
        while (sent < reply_.size()) {
            const ssize_t n = send(client, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        shutdown(client, SHUT_RDWR);
        close(client);
    }
}

}  // namespace vuvad
