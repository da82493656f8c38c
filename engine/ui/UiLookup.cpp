/*
 * Searches a hierarchy by name recursively, testing each child before its descendants and never
 * the root itself.
 */
#include "engine/ui/UiLookup.h"

namespace vuvad {

Transform* FindDeep(const Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace vuvad
