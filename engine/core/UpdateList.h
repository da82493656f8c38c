#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vuvad {

class Component;

// The components that have one kind of frame update, in creation order. The engine keeps it as
// components start, enable, disable and die, so a frame visits only what updates. A component may
// be added or removed while the list is being visited: one added behind the visit waits for the
// next, one added ahead of it is reached in this one, one removed is skipped.
class UpdateList {
public:
    void Insert(Component* component, std::uint64_t serial);
    void Remove(std::uint64_t serial);
    std::size_t size() const { return entries_.size() - holes_; }

    template <class Fn>
    void ForEach(Fn&& fn) {
        assert(cursor_ == kIdle && "an update list is visited once at a time");
        for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_)
            if (Component* c = entries_[cursor_].component) fn(*c);
        cursor_ = kIdle;
        if (holes_ > 0) Compact();
    }

private:
    static constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
    struct Entry {
        std::uint64_t serial;
        Component* component;  // null: removed, compacted after the visit
    };
    std::size_t Find(std::uint64_t serial) const;
    void Compact();

    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
    std::size_t cursor_ = kIdle;
};

}  // namespace vuvad
