#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace vuvad {

// The transforms whose own position, rotation, scale or parent changed since their reader last
// drained the feed: physics and UI layout look only at what moved. Each is listed once per drain.
// A move of a parent lists the parent alone; a reader that needs world poses looks at the subtree
// under each listed transform. A new object is not a change (readers learn of it when it enables).
// Up to 32 feeds exist at a time.
class TransformFeed {
public:
    TransformFeed();
    ~TransformFeed();
    TransformFeed(const TransformFeed&) = delete;
    TransformFeed& operator=(const TransformFeed&) = delete;

    // Calls fn(Transform&) once for every live listed transform and empties the feed; changes
    // made by fn are listed for the next drain.
    template <class Fn>
    void Drain(Fn&& fn) {
        if (entries_.empty()) return;
        std::vector<ObjectHandle> listed;
        listed.swap(entries_);
        for (ObjectHandle h : listed)
            if (Transform* t = Take(h)) fn(*t);
        if (entries_.empty()) {
            listed.clear();
            entries_.swap(listed);  // keeps the capacity
        }
    }
    // Forgets what is listed.
    void Clear();
    bool empty() const { return entries_.empty(); }
    // Listed entries, the dead ones included.
    std::size_t size() const { return entries_.size(); }

    // Runs write() on `t` without listing it here: the reader's own changes (a body's pose it
    // writes back) are not news to it. Other feeds still list the change.
    template <class Fn>
    void Unlisted(Transform& t, Fn&& write) {
        const bool listed = (t.feedBits_ & bit_) != 0;
        t.feedBits_ |= bit_;
        write();
        if (!listed) t.feedBits_ &= ~bit_;
    }

    // Lists `t` in every feed it is not already in (the Transform calls this when it changes).
    static void Note(Transform& t);

private:
    Transform* Take(ObjectHandle h) const;

    std::vector<ObjectHandle> entries_;  // handles: a listed transform may die before the drain
    std::uint32_t bit_ = 0;
};

}  // namespace vuvad
