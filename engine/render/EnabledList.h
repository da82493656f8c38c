#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace vuvad {

// The enabled components of one kind, in the order they were enabled. Render components add and
// remove themselves from OnEffectiveEnabledChanged, so the rig and the front end iterate a short
// list each frame instead of walking every object.
template <class T>
class EnabledList {
public:
    static const std::vector<Ref<T>>& Items() { return Storage(); }

    static void Track(T& component, bool enabled) {
        auto& items = Storage();
        Ref<T> ref(&component);
        auto it = std::find(items.begin(), items.end(), ref);
        if (enabled && it == items.end()) items.push_back(ref);
        else if (!enabled && it != items.end()) items.erase(it);
    }

    // A copy, for loops whose bodies may enable or disable components of the same kind.
    static std::vector<Ref<T>> Snapshot() { return Storage(); }

private:
    static std::vector<Ref<T>>& Storage() {
        static std::vector<Ref<T>> items;
        return items;
    }
};

}  // namespace vuvad
