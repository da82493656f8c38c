/*
 * Runs a cpp-httplib server on a loopback port, answers from a table of canned routes and records
 * the requests that reach its handler. Handle appends a request to the record, lets Pick choose
 * the answer, waits out any delay, stamps the time and then replies or hangs up. The routes, the
 * record and the stopping flag are shared between the test's thread and the workers under one
 * mutex, which Handle does not hold while it builds a reply. Stop sets the flag, wakes delayed
 * handlers, stops the accept loop and shuts the remaining connections before it joins the thread.
 */
#include "tests/support/StandInServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace vuvad {
namespace {

// The size test comes first because std::equal reads b for the full length of a. The unsigned char
// parameters matter too: std::tolower is undefined for the negative values a plain char can hold.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Gives the port in host byte order, or -1 for other address families such as AF_UNIX, so that
// those sockets cannot match a real port.
int PortOf(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    return -1;
}

// cpp-httplib does not hand its sockets to handlers, so find accepted connections by their
// ports (remotePort < 0: every connection to localPort) and shut them down.
void HangUp(int localPort, int remotePort) {
    // With an error code, a /proc directory that cannot be opened gives an empty loop instead of
    // an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        // Descriptors that are not sockets fail here. A listening socket passes but has no peer,
        // so the next call drops it and only connected sockets reach the port test.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
        // A client in the same process has the server's port as its peer port, not its local one,
        // so its end of the connection is skipped.
        if (PortOf(local) != localPort) continue;
        if (remotePort < 0 || PortOf(peer) == remotePort) {
            // shutdown ends the connection but leaves the descriptor open: cpp-httplib still owns
            // it and closes it itself.
            shutdown(fd, SHUT_RDWR);
            if (remotePort >= 0) return;
        }
    }
}

void IgnoreSigpipeOnce() {
    // Writing to a connection the stand-in (or the client) already closed must fail with
    // EPIPE, not end the test program.
    static const bool done = [] {
        // A static local is initialized once per process, however many servers are built, and the
        // signal setting holds for the whole process.
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

struct Route {
    std::string path;
    // Unset accepts whatever query came; an empty string matches only a request whose query text
    // is empty.
    std::optional<std::string> query;
    // Must not be empty, because Pick takes size() - 1 as the last index.
    std::vector<StandInAnswer> answers;
    std::size_t served = 0;
};

}  // namespace

StandInAnswer StandInAnswer::Json(std::string body, int status) {
    StandInAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

StandInAnswer StandInAnswer::Text(std::string body, int status) {
    StandInAnswer a = Json(std::move(body), status);
    a.contentType = "text/plain; charset=utf-8";
    return a;
}

StandInAnswer StandInAnswer::FromFile(const std::filesystem::path& file, int status) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Text("stand-in cannot read " + file.string(), 500);
    std::ostringstream s;
    s << in.rdbuf();
    return Json(s.str(), status);
}

StandInAnswer StandInAnswer::Redirect(std::string location, int status) {
    StandInAnswer a = Text("", status);
    a.headers.emplace_back("Location", std::move(location));
    return a;
}

StandInAnswer StandInAnswer::Drop(StandInDrop how) {
    StandInAnswer a = Json("{\"stand-in\":\"this body is cut short\"}");
    a.drop = how;
    return a;
}

StandInAnswer StandInAnswer::Huge(std::size_t bytes) {
    return Text(std::string(bytes, 'x'));
}

// When a header was sent more than once, the first stored value is returned.
std::string StandInRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameNameIgnoringCase(key, name)) return value;
    }
    return {};
}

// Tells an absent header from one sent with an empty value, which Header reports alike.
bool StandInRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return SameNameIgnoringCase(h.first, name); });
}

// Keeps cpp-httplib and the threading types out of the header. The mutex mu guards stopping,
// routes and requests; the fields above it are set during construction.
struct StandInServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    bool tls = false;
    int port = -1;
    std::string startError;

    mutable std::mutex mu;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<Route> routes;
    std::vector<StandInRequest> requests;

    // Returns a copy of the answer, so that the handler can use it without the lock and move its
    // body out without spoiling the route.
    std::optional<StandInAnswer> Pick(const std::string& path, const std::string& query) {
        std::lock_guard lock(mu);
        // Two passes, newest first: routes naming the query, then routes for any query.
        for (bool wantQuery : {true, false}) {
            for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
                if (it->path != path || it->query.has_value() != wantQuery) continue;
                if (wantQuery && *it->query != query) continue;
                // Counts each use but stays on the last answer: with three answers, served values
                // of 0, 1, 2 and 3 give indexes 0, 1, 2 and 2.
                const std::size_t n = std::min(it->served++, it->answers.size() - 1);
                return it->answers[n];
            }
        }
        return std::nullopt;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        StandInRequest seen;
        seen.method = req.method;
        seen.path = req.path;
        // Take the query from the raw target so that it stays undecoded: "/a?x=%20" gives "x=%20".
        if (auto q = req.target.find('?'); q != std::string::npos) seen.query = req.target.substr(q + 1);
        for (const auto& [key, value] : req.headers) seen.headers.emplace_back(key, value);
        seen.received = std::chrono::steady_clock::now();
        std::size_t index = 0;
        {
            std::lock_guard lock(mu);
            index = requests.size();
            // Recorded before any delay, so a test can already see a request whose answer is still
            // pending.
            requests.push_back(seen);
        }

        StandInAnswer answer = Pick(seen.path, seen.query)
                                   .value_or(StandInAnswer::Text("no stand-in route for " + seen.path, 404));
        if (answer.delay.count() > 0) {
            std::unique_lock lock(mu);
            // The wait releases the lock, so other handlers go on. The predicate ignores spurious
            // wake-ups and ends the wait at once if Stop has already set the flag.
            wake.wait_for(lock, answer.delay, [&] { return stopping; });
        }
        {
            std::lock_guard lock(mu);
            requests[index].answered = std::chrono::steady_clock::now();
        }

        if (answer.drop == StandInDrop::BeforeAnswer) {
            // The two ports together pick out this one connection. It is shut before cpp-httplib
            // writes a response, so the status set below does not reach the client.
            HangUp(req.local_port, req.remote_port);
            res.status = 500;
            return;
        }
        res.status = answer.status;
        for (const auto& [key, value] : answer.headers) res.set_header(key, value);
        // The content providers run after this function has returned, so their captured shared
        // pointer has to keep the body alive.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        if (answer.drop == StandInDrop::MidBody) {
            // The full size is announced but only half is written, so the client sees a body that
            // ends early. The 37-byte body from Drop stops after 18 bytes, inside a JSON string.
            res.set_content_provider(body->size(), answer.contentType,
                                     [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write(body->data(), body->size() / 2);
                                         return false;  // cpp-httplib closes the connection
                                     });
        } else if (answer.chunked) {
            // Called repeatedly with the number of body bytes sent so far. A body of 40000 bytes
            // goes out as 16384, 16384 and 7232, and the call at offset 40000 ends the stream.
            res.set_chunked_content_provider(answer.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                return sink.write(body->data() + offset, std::min<std::size_t>(16 * 1024, body->size() - offset));
            });
        } else {
            res.set_content(*body, answer.contentType);
        }
    }

    // Sets options and the handler before binding, and binds before starting the thread, so the
    // port is known once the constructor returns. The failures checked here leave a reason in
    // startError and no thread, which IsRunning reports as false.
    void Start(std::unique_ptr<httplib::Server> s) {
        server = std::move(s);
        if (!server->is_valid()) {
            startError = "the server could not be set up (certificate or key not loadable?)";
            return;
        }
        server->set_tcp_nodelay(true);
        server->set_keep_alive_timeout(2);
        // Enough workers that idle keep-alive connections never starve delayed answers.
        server->new_task_queue = [] { return new httplib::ThreadPool(32); };
        // One catch-all pattern leaves the choice of route to Pick, so routes can be added while
        // the server runs.
        server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            startError = "cannot bind a loopback port";
            return;
        }
        thread = std::thread([this] { server->listen_after_bind(); });
        // stop() is a no-op until the accept loop runs, so wait for it to start.
        while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

StandInServer::StandInServer() : impl_(std::make_unique<Impl>()) {
    IgnoreSigpipeOnce();
    impl_->Start(std::make_unique<httplib::Server>());
}

StandInServer::StandInServer(const StandInTls& tls) : impl_(std::make_unique<Impl>()) {
    IgnoreSigpipeOnce();
    impl_->tls = true;
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    impl_->Start(std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str()));
#else
    (void)tls;
    // Start is not called here, so server stays null; IsRunning and Stop both check for that.
    impl_->startError = "cpp-httplib was built without OpenSSL support";
#endif
}

StandInServer::~StandInServer() { Stop(); }

bool StandInServer::TlsSupported() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    return true;
#else
    return false;
#endif
}

bool StandInServer::IsRunning() const {
    return impl_->server && impl_->thread.joinable() && impl_->server->is_running();
}
const std::string& StandInServer::StartError() const { return impl_->startError; }
bool StandInServer::IsTls() const { return impl_->tls; }
int StandInServer::Port() const { return impl_->port; }

std::string StandInServer::BaseUrl() const { return UrlAt("127.0.0.1", ""); }

std::string StandInServer::Url(std::string_view pathAndQuery) const { return UrlAt("127.0.0.1", pathAndQuery); }

std::string StandInServer::UrlAt(std::string_view host, std::string_view pathAndQuery) const {
    return std::string(impl_->tls ? "https://" : "http://") + std::string(host) + ":" + std::to_string(impl_->port) +
           std::string(pathAndQuery);
}

void StandInServer::On(std::string path, StandInAnswer answer) { OnSequence(std::move(path), {std::move(answer)}); }

void StandInServer::On(std::string path, std::string query, StandInAnswer answer) {
    std::lock_guard lock(impl_->mu);
    impl_->routes.push_back(Route{std::move(path), std::move(query), {std::move(answer)}});
}

void StandInServer::OnSequence(std::string path, std::vector<StandInAnswer> answers) {
    // An empty list would make size() - 1 wrap around in Pick, so it becomes a single 500 answer.
    if (answers.empty()) answers.push_back(StandInAnswer::Text("empty answer sequence", 500));
    std::lock_guard lock(impl_->mu);
    // Appending is enough to replace a route, because Pick searches from the back and finds the
    // newest first.
    impl_->routes.push_back(Route{std::move(path), std::nullopt, std::move(answers)});
}

// With path "/r" and three hops, /r leads to /r/1, /r/1 to /r/2 and /r/2 to finalLocation. The
// inner hops are absolute URLs holding the current port, so the server must already be bound. Zero
// hops add no route.
void StandInServer::RedirectChain(const std::string& path, int hops, std::string finalLocation, int status) {
    for (int i = 0; i < hops; ++i) {
        const std::string from = i == 0 ? path : path + "/" + std::to_string(i);
        const std::string to = i + 1 == hops ? finalLocation : Url(path + "/" + std::to_string(i + 1));
        On(from, StandInAnswer::Redirect(to, status));
    }
}

// Returns a copy made under the lock, since handlers may append while the caller reads.
std::vector<StandInRequest> StandInServer::Requests() const {
    std::lock_guard lock(impl_->mu);
    return impl_->requests;
}

std::vector<StandInRequest> StandInServer::RequestsTo(std::string_view path) const {
    std::vector<StandInRequest> out;
    std::lock_guard lock(impl_->mu);
    std::copy_if(impl_->requests.begin(), impl_->requests.end(), std::back_inserter(out),
                 [&](const StandInRequest& r) { return r.path == path; });
    return out;
}

void StandInServer::ClearRequests() {
    std::lock_guard lock(impl_->mu);
    impl_->requests.clear();
}

// May be called again, as the destructor does after an explicit call: the joined thread is no
// longer joinable, so the second call skips the hang-up and join.
void StandInServer::Stop() {
    {
        // Setting the flag under the lock keeps a handler from missing the wake-up between testing
        // the flag and going to sleep.
        std::lock_guard lock(impl_->mu);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    if (impl_->server) impl_->server->stop();
    // Idle keep-alive connections would otherwise hold the workers for their full time-out.
    if (impl_->thread.joinable()) {
        // A remote port of -1 selects every connection to this port. The listening thread waits
        // for its workers before it ends, so they must be released before the join.
        HangUp(impl_->port, -1);
        impl_->thread.join();
    }
}

// Binds to port 0 so that the kernel picks a free port, reads the number back and releases it.
// Returns -1 if any of these socket calls before the close fails.
int UnusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    close(fd);  // never listened on, so connecting to it is refused
    return port;
}

}  // namespace vuvad
