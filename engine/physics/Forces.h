#pragma once
// Only the physics library includes this.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsInternal.h"

namespace vuvad::physics_detail {

// Readies a body in the world for one step of dt: its pending MovePosition / MoveRotation, then
// gravity, the forces collected since the last step (cleared here), drag, the frozen axes and the
// spin limit, into its velocities. A sleeping body without forces is left asleep.
void ApplyForces(BodyState& s, btDiscreteDynamicsWorld& world, float dt);

}  // namespace vuvad::physics_detail
