#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace vuvad {

// A multicast notification. Raising calls a snapshot of the subscribers, so a handler may add or
// remove handlers (itself included) while it runs; the change takes effect from the next raise.
// A handler added with an owner (a component, an object) goes with it: once the owner is
// destroyed, the handler is never called again and is dropped at the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Add(Handler handler) { return Add(std::move(handler), ObjectHandle{}); }
    Token Add(Handler handler, const Object* owner) {
        return Add(std::move(handler), owner ? owner->handle() : ObjectHandle{});
    }
    void Remove(Token token) {
        std::erase_if(entries_, [token](const auto& e) { return e->token == token; });
    }
    // Removes every handler added with this owner (components subscribe on enable, unsubscribe on disable).
    void RemoveOwner(const Object* owner) {
        if (!owner) return;
        const ObjectHandle h = owner->handle();
        std::erase_if(entries_, [h](const auto& e) { return e->owner == h; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

    void Raise(Args... args) const {
        if (entries_.empty()) return;
        std::erase_if(entries_, [](const auto& e) { return e->Orphaned(); });
        auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (!e->Orphaned()) e->handler(args...);  // a handler may have destroyed another's owner
    }

private:
    struct Entry {
        Token token;
        ObjectHandle owner;  // null: no owner
        Handler handler;
        bool Orphaned() const { return owner.index != 0 && !ObjectTable::Resolve(owner); }
    };
    Token Add(Handler handler, ObjectHandle owner) {
        Token token = ++lastToken_;
        entries_.push_back(std::make_shared<Entry>(Entry{token, owner, std::move(handler)}));
        return token;
    }
    mutable std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

}  // namespace vuvad
