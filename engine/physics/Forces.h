#pragma once
// Only the physics library includes this.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsInternal.h"

namespace vuvad::physics_detail {

// Puts a pose the physics itself gave a body into the body's transform.
class PoseWriter {
public:
    virtual void WritePose(BodyState& s, Vector3 position, Quaternion rotation) = 0;

protected:
    ~PoseWriter() = default;
};

// Readies a body in the world for one step of dt: its pending MovePosition / MoveRotation (its
// transform through `poses`), then gravity, the forces collected since the last step (cleared
// here), drag, the frozen axes and the spin limit, into its velocities. A sleeping body without
// forces is left asleep.
void ApplyForces(BodyState& s, btDiscreteDynamicsWorld& world, float dt, PoseWriter& poses);

}  // namespace vuvad::physics_detail
