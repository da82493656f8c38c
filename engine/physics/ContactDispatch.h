#pragma once
// Only the physics library includes this.
#include <cstddef>
#include <vector>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsTypes.h"

namespace vuvad::physics_detail {

// Calls the trigger and collision callbacks of a pair's two sides: the components on each
// collider's object and on its body's object, the lower serial first.
class ContactDispatcher {
public:
    // Looks up the physics component types, which hear nothing.
    ContactDispatcher();
    // `contacts` holds the points the record's contactBegin indexes.
    void Dispatch(const PairRecord& r, EventType type, const std::vector<RawContact>& contacts);

private:
    Collision& TakeScratch();

    // A callback may end another contact, whose Collision is built while ours is still in use.
    std::vector<Collision> scratch_;
    std::size_t scratchDepth_ = 0;
};

}  // namespace vuvad::physics_detail
