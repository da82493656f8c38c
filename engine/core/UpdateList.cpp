/*
 * Keeps the entries sorted by serial, so Insert and Remove find a place by binary search. Remove
 * only nulls the pointer and counts a hole, which leaves positions steady while ForEach walks the
 * list. Compact erases the holes once no visit is running.
 */
#include "engine/core/UpdateList.h"

#include <algorithm>

namespace vuvad {

std::size_t UpdateList::Find(std::uint64_t serial) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                               [](const Entry& e, std::uint64_t s) { return e.serial < s; });
    return static_cast<std::size_t>(it - entries_.begin());
}

void UpdateList::Insert(Component* component, std::uint64_t serial) {
    // New components carry the highest serial: the usual insert is an append.
    std::size_t at = entries_.empty() || entries_.back().serial < serial ? entries_.size() : Find(serial);
    if (at < entries_.size() && entries_[at].serial == serial) {
        if (!entries_[at].component) holes_--;
        entries_[at].component = component;
        return;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{serial, component});
    // The visited entry has moved up one, so the cursor follows. With the cursor at 2 and an
    // insert at 2, it becomes 3 and the same component is not visited twice.
    if (cursor_ != kIdle && at <= cursor_) cursor_++;
}

void UpdateList::Remove(std::uint64_t serial) {
    std::size_t at = Find(serial);
    if (at == entries_.size() || entries_[at].serial != serial || !entries_[at].component) return;
    entries_[at].component = nullptr;
    holes_++;
    // With 8 entries the third hole compacts (12 > 8), the second does not.
    if (cursor_ == kIdle && holes_ * 4 > entries_.size()) Compact();
}

void UpdateList::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = 0;
}

}  // namespace vuvad
