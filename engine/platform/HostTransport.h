#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace vuvad {

// An object living on the host side (an activity, a host singleton), named by the transport.
struct HostObject {
    std::string id;
    bool operator==(const HostObject&) const = default;
};

// Arguments and results of host calls. monostate is "void" or "no answer".
using HostValue = std::variant<std::monostate, bool, int, long long, float, std::string, HostObject>;

// The bridge to the native application around the game: named methods with typed arguments and
// results, and messages from the host addressed to a scene object and an operation.
class HostTransport {
public:
    virtual ~HostTransport() = default;
    // The platform identity the game sees (Android or a desktop build).
    virtual bool isAndroid() const = 0;
    virtual HostValue CallStatic(const std::string& className, const std::string& method,
                                 const std::vector<HostValue>& args) = 0;
    virtual HostValue Call(const HostObject& target, const std::string& method, const std::vector<HostValue>& args) = 0;
    // The host's current activity (the object most calls go to).
    virtual HostObject CurrentActivity() = 0;
};

// No host at all: a desktop build. Calls answer nothing.
class NoHostTransport final : public HostTransport {
public:
    bool isAndroid() const override { return false; }
    HostValue CallStatic(const std::string&, const std::string&, const std::vector<HostValue>&) override { return {}; }
    HostValue Call(const HostObject&, const std::string&, const std::vector<HostValue>&) override { return {}; }
    HostObject CurrentActivity() override { return {}; }
};

class Host {
public:
    // Installs the transport and sets the platform identity from it.
    static void SetTransport(std::shared_ptr<HostTransport> transport);
    static HostTransport& Transport();

    // Native-to-script message; delivered on the main thread at the start of the next frame.
    // Safe to call from any thread.
    static void PostMessage(std::string objectName, std::string operation, std::string argument);
    // Delivers queued messages now: only to operations registered as host-callable.
    static void DeliverMessages();
    static std::size_t PendingMessages();
};

// Reads a host answer of the expected type, or the fallback when it answered something else.
template <class T>
T HostResult(const HostValue& v, T fallback) {
    if (auto* p = std::get_if<T>(&v)) return *p;
    return fallback;
}

}  // namespace vuvad
