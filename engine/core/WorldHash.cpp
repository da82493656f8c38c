/*
 * Folds the state of live components into one number, using a hash function stored per component
 * type. AddToWorldHash fills a table indexed by TypeInfo::index, and WorldHash walks the engine's
 * objects and looks each component's type up in it.
 */
#include "engine/core/WorldHash.h"

#include <vector>

#include "engine/core/Engine.h"

namespace vuvad {
namespace {

using Part = std::function<void(const Component&, StateHasher&)>;

// By TypeInfo::index.
std::vector<Part>& Parts() {
    static std::vector<Part> parts;
    return parts;
}

}  // namespace

void AddToWorldHash(const TypeInfo& type, Part part) {
    // kNoIndex + 1 wraps to 0, so the resize below would empty the table.
    if (type.index == TypeInfo::kNoIndex) return;
    if (Parts().size() <= type.index) Parts().resize(type.index + 1);
    Parts()[type.index] = std::move(part);
}

std::uint64_t WorldHash() {
    StateHasher h;
    for (const auto& owned : Engine::Instance().objects()) {
        const GameObject& o = *owned;
        if (o.IsPendingDestroy() || !o.activeInHierarchy()) continue;
        for (const auto& c : o.components()) {
            const TypeInfo* type = c->typeInfo();
            // Types registered after the last resize lie past the end of the table, and gaps hold
            // empty functions; both are skipped.
            if (!type || type->index >= Parts().size() || !Parts()[type->index] || c->IsPendingDestroy()) continue;
            Parts()[type->index](*c, h);
        }
    }
    return h.value();
}

}  // namespace vuvad
