/*
 * Buffers host messages from any thread and replays them against the scene, and holds the one
 * installed transport. PostMessage appends to a queue under the mutex; DeliverMessages empties it,
 * looks up each target by object name and then searches its components for the operation. All of
 * this state sits in one function-local static, built on first use, so a transport exists even
 * before SetTransport is called.
 */
#include "engine/platform/HostTransport.h"

#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vuvad {
namespace {

struct Message {
    std::string object, operation, argument;
};

struct HostState {
    std::shared_ptr<HostTransport> transport = std::make_shared<NoHostTransport>();
    std::mutex mutex;
    std::deque<Message> queue;
};

HostState& S() {
    static HostState s;
    return s;
}

}  // namespace

void Host::SetTransport(std::shared_ptr<HostTransport> transport) {
    if (!transport) transport = std::make_shared<NoHostTransport>();
    // Asked before the move on the next line, which leaves this pointer empty.
    Application::SetAndroid(transport->isAndroid());
    S().transport = std::move(transport);
}

HostTransport& Host::Transport() { return *S().transport; }

void Host::PostMessage(std::string objectName, std::string operation, std::string argument) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

std::size_t Host::PendingMessages() {
    std::lock_guard lock(S().mutex);
    return S().queue.size();
}

void Host::DeliverMessages() {
    std::deque<Message> batch;
    {
        // The lock covers the swap alone. Operations run unlocked, so one that posts a message
        // does not deadlock, and its message waits for the next delivery.
        std::lock_guard lock(S().mutex);
        batch.swap(S().queue);
    }
    for (auto& m : batch) {
        GameObject* target = GameObject::Find(m.object);
        bool delivered = false;
        if (target) {
            for (auto& c : target->components()) {
                const TypeInfo* type = c->typeInfo();
                if (!type) continue;
                // The form taking a string wins over the one without arguments. A component whose
                // match is not host-callable is passed over, and the first that qualifies ends the
                // search.
                const OperationInfo* op = type->FindOperation(m.operation, ArgKind::String);
                if (!op) op = type->FindOperation(m.operation, ArgKind::None);
                if (!op || !op->hostCallable) continue;
                op->call(*c, Value(m.argument));
                delivered = true;
                break;
            }
        }
        if (!delivered)
            Log::Warning("host message ignored: '" + m.object + "' has no host-callable operation '" + m.operation + "'");
    }
}

}  // namespace vuvad
