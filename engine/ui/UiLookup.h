#pragma once
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace vuvad {

// The T on the object at a child path under `root` ("Counter/FillerBg/Filler/Text"; inactive
// objects included), or null when the path or the component is missing.
template <class T>
T* FindWidget(const Transform& root, std::string_view path) {
    Transform* t = root.Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// The first object called `name` anywhere below `root`, depth first in sibling order, inactive
// ones included; null when there is none.
Transform* FindDeep(const Transform& root, std::string_view name);

}  // namespace vuvad
