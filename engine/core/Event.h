#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace vuvad {

// A multicast notification. Raising calls a snapshot of the subscribers, so a handler may add or
// remove handlers (itself included) while it runs; the change takes effect from the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Add(Handler handler, const void* owner = nullptr) {
        Token token = ++lastToken_;
        entries_.push_back(std::make_shared<Entry>(Entry{token, owner, std::move(handler)}));
        return token;
    }
    void Remove(Token token) {
        std::erase_if(entries_, [token](const auto& e) { return e->token == token; });
    }
    // Removes every handler added with this owner (components subscribe on enable, unsubscribe on disable).
    void RemoveOwner(const void* owner) {
        std::erase_if(entries_, [owner](const auto& e) { return e->owner == owner; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

    void Raise(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (const auto& e : snapshot) e->handler(args...);
    }

private:
    struct Entry {
        Token token;
        const void* owner;
        Handler handler;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Token lastToken_ = 0;
};

}  // namespace vuvad
