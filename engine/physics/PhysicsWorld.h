#pragma once
// The Bullet world of one scene and the rules it is built with. Only the physics library includes this.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsInternal.h"

namespace vuvad::physics_detail {

constexpr int kGroup = 1;
constexpr int kMask = -1;
// What a Bullet object is, in its user index 2, read with its other fields during the pair scan.
constexpr int kStaticTag = 0;
constexpr int kTriggerTag = 1;
constexpr int kBodyTag = 2;
constexpr int kControllerTag = 3;

// Which overlaps become pairs: layers, ignored pairs, and at least one moving side.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One Bullet world; a fresh one per scene, so a scene plays the same however it was reached.
struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    World();
};

// Bullet's friction and bounce combining is process-wide: ours while a physics system runs.
void UseOurSurfaceRules();
void RestoreBulletSurfaceRules();

}  // namespace vuvad::physics_detail
