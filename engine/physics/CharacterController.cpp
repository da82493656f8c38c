/*
 * Moves an upright capsule by sweeping it through the Bullet world, so a walk is resolved at once
 * and not by the solver. Move first syncs pending edits into the world, then tries the motion as
 * an up, an across and a down leg, and writes the transform only when the path is settled. The
 * legs share one capsule shape, one filter and a set of touch flags that builds up from hit to
 * hit. Shape building, volume and closest point take their sizes from the same helper as Move, so
 * they agree on the scaled capsule.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace vuvad {
using namespace physics_detail;

namespace {

// Gap kept between the capsule and what it touches, so the next sweep does not start inside.
constexpr float kContactOffset = 0.005f;
// Bounds the sweeps in one slide. Each pass spends what the last hit left over, and motion still
// unspent after the last pass is dropped.
constexpr int kSlideIterations = 4;

// The height counts both caps, so they are taken off to get the cylinder. Radius 0.5 and height 2
// at scale 1 give r 0.5 and cylinder 1; at scale (2, 1, 1) r becomes 1 and the cylinder 0, which
// leaves a sphere.
void Dims(float radius, float height, Vector3 scale, float& r, float& cylinder) {
    const float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
    r = std::max(radius * across, 1e-4f);
    cylinder = std::max(0.0f, height * std::fabs(scale.y) - 2.0f * r);
}

// Nearest solid in the way of a sweep, ignoring the controller itself and anything it moves away from.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    std::uint32_t layerBits;
    // Not normalised: only the sign of its dot product with a normal is used.
    btVector3 direction;

    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* selfObject, std::uint32_t bits)
        : ClosestConvexResultCallback(from, to), self(selfObject), layerBits(bits), direction(to - from) {}

    // Replaces Bullet's group and mask test with the engine's layer bits. Objects without a proxy
    // and triggers never block the sweep.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self) return false;
        const Proxy* p = ProxyOf(object);
        if (!p || p->kind == ProxyKind::Trigger) return false;
        return LayersMeet(layerBits, p->layerBits);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the current closest fraction leaves the result as it was and lets the sweep go
        // on. Zero counts as moving away: a horizontal walk over a floor with normal (0, 1, 0)
        // gives 0, so the floor underfoot does not stop it.
        if (normal.dot(direction) >= 0) return m_closestHitFraction;  // moving away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Lives for one Move and only borrows the shape and the object, so the world must not be synced
// while it is in use.
struct Mover {
    btDiscreteDynamicsWorld& world;
    const btConvexShape& shape;
    const btCollisionObject* self;
    std::uint32_t layerBits;
    float walkableY;  // cos(slopeLimit)
    CollisionFlags flags = CollisionFlags::None;

    struct Hit {
        bool hit = false;
        float fraction = 1.0f;
        Vector3 normal;
        Vector3 point;
    };

    Hit Sweep(Vector3 from, Vector3 delta) const {
        Hit h;
        // Slide gives up at the same length, 1e-6, which is 1e-12 squared.
        if (delta.sqrMagnitude() < 1e-12f) return h;
        // Both ends use the identity rotation, which keeps the capsule upright however the object
        // is turned.
        btTransform a(btQuaternion::getIdentity(), ToBt(from));
        btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
        SweepCallback cb(a.getOrigin(), b.getOrigin(), self, layerBits);
        world.convexSweepTest(&shape, a, b, cb, 0.0f);
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.fraction = cb.m_closestHitFraction;
        h.normal = FromBt(cb.m_hitNormalWorld).normalized();
        h.point = FromBt(cb.m_hitPointWorld);
        return h;
    }

    // Adds to the flags and never clears them; a new attempt does that. Any normal with a clear
    // upward part counts as Below, even on a slope too steep to walk.
    void Note(Vector3 normal) {
        if (normal.y > 1e-3f) flags |= CollisionFlags::Below;
        else if (normal.y < -1e-3f) flags |= CollisionFlags::Above;
        else flags |= CollisionFlags::Sides;
    }

    // Moves along `delta` up to the first thing in the way.
    Hit Advance(Vector3& pos, Vector3 delta) {
        const float length = delta.magnitude();
        Hit h = Sweep(pos, delta);
        if (!h.hit) {
            pos += delta;
            return h;
        }
        Note(h.normal);
        // A hit means Sweep got past its length check, so the division is by a nonzero length.
        // With length 1 and fraction 0.5 the capsule travels 0.495.
        pos += delta * (std::max(0.0f, h.fraction * length - kContactOffset) / length);
        return h;
    }

    // Moves along `delta`, sliding along what it hits. With `sideways`, slopes too steep to walk
    // act as walls so they cannot be climbed. Returns how far it got.
    Vector3 Slide(Vector3& pos, Vector3 delta, bool sideways) {
        const Vector3 start = pos;
        const Vector3 intended = delta;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float length = delta.magnitude();
            if (length < 1e-6f) break;
            Hit h = Sweep(pos, delta);
            if (!h.hit) {
                pos += delta;
                break;
            }
            Note(h.normal);
            const float travel = std::max(0.0f, h.fraction * length - kContactOffset);
            pos += delta * (travel / length);
            // Measured from the contact and not from the shortened travel, so the contact gap is
            // not handed on as motion to slide.
            Vector3 rest = delta * (1.0f - h.fraction);
            Vector3 n = h.normal;
            if (sideways && n.y < walkableY) {
                n = Vector3(n.x, 0.0f, n.z).normalized();
                // A normal pointing straight up or down has no horizontal part left, so there is
                // no wall to slide along.
                if (n.sqrMagnitude() == 0.0f) break;
            }
            // Takes out the part that runs into the surface. A rest of (1, 0, 0) on a 45 degree
            // slope with normal (-0.707, 0.707, 0) becomes (0.5, 0.5, 0), which climbs.
            delta = rest - n * Vector3::Dot(rest, n);
            // Stops once the slide would turn back against the requested motion, as it can in a
            // tight corner.
            if (Vector3::Dot(delta, intended) <= 0.0f) break;
        }
        return pos - start;
    }
};

}  // namespace

CollisionFlags CharacterController::Move(Vector3 motion) {
    Transform& tr = transform();
    const Vector3 startPosition = tr.position();
    collisionFlags_ = CollisionFlags::None;
    auto* sys = PhysicsSystem::Current();
    ColliderState& s = state();
    // Must come before the checks below: the sync may place the collider or rebuild its shape, and
    // `s` is a reference that shows the result.
    if (sys) sys->SyncWorld();
    // Without a standalone object in the world the motion is applied with no collision. A motion
    // shorter than minMoveDistance moves nothing and reports zero velocity.
    if (!sys || s.placement != Placement::Standalone || !s.object || !s.shape.shape || motion.magnitude() < minMoveDistance) {
        if (motion.magnitude() >= minMoveDistance) tr.SetPosition(startPosition + motion);
        const float dt = Time::deltaTime();
        velocity_ = dt > 0.0f ? (tr.position() - startPosition) / dt : Vector3::zero();
        return collisionFlags_;
    }

    // Move changes neither rotation nor scale, so this offset still holds when the final centre is
    // turned back into an object position.
    const Vector3 offset = worldCenter() - startPosition;
    // The cast relies on BuildShape making a capsule, which is convex.
    Mover mover{sys->world(), *static_cast<const btConvexShape*>(s.shape.shape.get()), s.object.get(),
                s.proxy.layerBits, std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad)};
    float r, cylinder;
    Dims(radius, height, tr.lossyScale(), r, cylinder);
    const Vector3 startCenter = worldCenter();
    const float startBottom = startCenter.y - cylinder * 0.5f - r;
    const Vector3 horizontal(motion.x, 0.0f, motion.z);
    const bool walking = horizontal.sqrMagnitude() > 1e-12f;

    // Up (the step and any upward motion), across, then down again, so low obstacles are climbed.
    // A step that lands on something higher than stepOffset is taken back and the move made flat.
    Vector3 pos;
    // Starts over from the original centre with clear flags, so a rejected attempt leaves no
    // trace. Returns false only when the step ended on ground that is too high.
    auto attempt = [&](float step) {
        pos = startCenter;
        mover.flags = CollisionFlags::None;
        const float up = step + std::max(motion.y, 0.0f);
        float raised = 0.0f;
        if (up > 0.0f) {
            raised = mover.Slide(pos, Vector3(0.0f, up, 0.0f), false).y;
            if (motion.y <= 0.0f) mover.flags = CollisionFlags::None;  // a bump while stepping is ours
        }
        if (walking) mover.Slide(pos, horizontal, true);
        // Undoes the step but keeps upward motion. With step 0.3 and motion.y 0.1 a free rise of
        // 0.4 is followed by 0.3 down; if a ceiling stops the rise at 0.2, only 0.2 is taken back.
        const float down = std::min(raised, step) + std::max(-motion.y, 0.0f);
        if (down <= 0.0f) return true;
        Mover::Hit ground = mover.Advance(pos, Vector3(0.0f, -down, 0.0f));
        // Compares the contact point, not the capsule's centre, with the starting bottom, since
        // the round cap can rest on an edge beside its lowest point.
        return step <= 0.0f || !ground.hit || ground.point.y - startBottom <= step + 1e-3f;
    };
    const float step = walking ? std::max(stepOffset, 0.0f) : 0.0f;
    // The second result can be ignored, because an attempt with step 0 is always accepted.
    if (!attempt(step)) attempt(0.0f);

    tr.SetPosition(pos - offset);
    collisionFlags_ = mover.flags;
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.0f ? (tr.position() - startPosition) / dt : Vector3::zero();
    return collisionFlags_;
}

Vector3 CharacterController::ClosestPoint(Vector3 position) const {
    float r, cylinder;
    Dims(radius, height, transform().lossyScale(), r, cylinder);
    Vector3 c = worldCenter();
    Vector3 a = c - Vector3(0.0f, cylinder * 0.5f, 0.0f), b = c + Vector3(0.0f, cylinder * 0.5f, 0.0f);
    // With no cylinder both segment ends coincide, so any t would do and the division is skipped.
    float t = Mathf::Clamp01(cylinder > 0.0f ? (position.y - a.y) / cylinder : 0.0f);
    Vector3 onSegment = Vector3::Lerp(a, b, t);
    Vector3 d = position - onSegment;
    if (d.sqrMagnitude() <= r * r) return position;
    return onSegment + d.normalized() * r;
}

void CharacterController::WriteShapeKey(ColliderShapeKey& key) const {
    key.values[0] = radius;
    key.values[1] = height;
    WriteCenter(key, center);
}

void CharacterController::BuildShape(ShapeHolder& out, Vector3 scale, bool) const {
    out.Reset();
    float r, cylinder;
    Dims(radius, height, scale, r, cylinder);
    // Bullet's capsule takes the height between the cap centres, not the total height.
    out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
}

float CharacterController::Volume(Vector3 scale) const {
    float r, cylinder;
    Dims(radius, height, scale, r, cylinder);
    return kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
}

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
    t.Inherits<Collider>()
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("center", &CharacterController::center)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace vuvad
