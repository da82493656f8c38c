/*
 * Builds the Bullet world and supplies the decisions Bullet asks for during a step. The broadphase
 * asks the pair filter about each new overlap, and contacts ask the two surface callbacks for
 * friction and bounce; both read the proxy attached to the Bullet object. Other helpers lead from
 * a proxy back to a collider and from a Bullet pose back to the object's. The surface callbacks
 * are process globals, so installing and restoring them must come in pairs.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad::physics_detail {

// One shape shared by the bodies that have none of their own yet, since Bullet needs a shape at
// construction. It is static, so no body may delete it.
btCollisionShape& PlaceholderShape() {
    static btSphereShape shape(0.01f);
    return shape;
}

Collider* PartOf(const Proxy& p, int partId, int index) {
    if (p.collider) return p.collider;
    if (p.kind != ProxyKind::Body || !p.body) return nullptr;
    const auto& solids = p.body->state().solids;
    if (solids.empty()) return nullptr;
    // Bullet names the part of a compound as (-1, index); anything else is inside one part.
    if (partId == -1 && index >= 0 && static_cast<std::size_t>(index) < solids.size())
        return solids[static_cast<std::size_t>(index)];
    // With three solids, (-1, 2) gives solids[2], while (0, 57), a triangle inside a part, falls
    // back to the first. This relies on the solids being in the order of the compound's children.
    return solids[0];
}

void BodyObjectPose(const BodyState& s, Vector3& position, Quaternion& rotation) {
    const btTransform& t = s.body->getWorldTransform();
    rotation = FromBt(t.getRotation());
    position = FromBt(t.getOrigin());
    // Bullet's origin is the centre of mass, so the turned offset is taken off. With com (0,1,0)
    // and origin (0,5,0), an unturned object is at (0,4,0); turned 90 degrees about z it is at
    // (1,5,0).
    if (s.com.x != 0.0f || s.com.y != 0.0f || s.com.z != 0.0f) position = position - rotation * s.com;
}

namespace {

// Colliders of a Bullet object, for the ignored-pair test.
template <class Fn>
void ForEachColliderOf(const Proxy& p, Fn&& fn) {
    if (p.collider) {
        fn(*p.collider);
    } else if (p.kind == ProxyKind::Body && p.body) {
        for (Collider* c : p.body->state().solids) fn(*c);
    }
}

// Bullet pairs whole bodies, so a pair may be dropped only if every combination of colliders is
// ignored. A body without solids gives no combination, and "any" keeps that from counting as
// ignored.
bool AllPairsIgnored(const Proxy& a, const Proxy& b) {
    bool any = false, all = true;
    ForEachColliderOf(a, [&](const Collider& ca) {
        ForEachColliderOf(b, [&](const Collider& cb) {
            any = true;
            if (!PairIgnored(ca, cb)) all = false;
        });
    });
    return any && all;
}

bool ShouldPair(const Proxy& a, const Proxy& b) {
    if (a.body && a.body == b.body) return false;  // parts of one body never meet
    const bool trigger = a.kind == ProxyKind::Trigger || b.kind == ProxyKind::Trigger;
    if (trigger) {
        // A trigger needs a body on at least one side, dynamic or not; solids, below, need a
        // dynamic side.
        if (!a.hasBody && !b.hasBody) return false;
    } else if (!a.dynamic && !b.dynamic) {
        return false;
    }
    if (!LayersMeet(a.layerBits, b.layerBits)) return false;
    if (!GetSettings().ignoredPairs.empty() && AllPairsIgnored(a, b)) return false;
    return true;
}

// Falls back to a default-built material when the proxy, its surface or the material is absent, so
// callers need no null checks.
const PhysicMaterial& SurfaceOf(const Proxy* p) {
    static const PhysicMaterial defaultSurface;
    const PhysicMaterial* m = p && p->surface ? p->surface->material.get() : nullptr;
    return m ? *m : defaultSurface;
}

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial& ma = SurfaceOf(ProxyOf(a));
    const PhysicMaterial& mb = SurfaceOf(ProxyOf(b));
    return CombineMaterialValues(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
}

btScalar CombinedBounce(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicMaterial& ma = SurfaceOf(ProxyOf(a));
    const PhysicMaterial& mb = SurfaceOf(ProxyOf(b));
    return CombineMaterialValues(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
}

CalculateCombinedCallback gBulletFriction = nullptr;
CalculateCombinedCallback gBulletBounce = nullptr;

}  // namespace

// An object without a proxy gets no pairs at all.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return ShouldPair(*a, *b);
}

World::World() {
    // World gravity stays zero because gravity is applied per body by our own step.
    world.setGravity(btVector3(0, 0, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders only move when we move them, and then we update their boxes.
    world.setForceUpdateAllAabbs(false);
    // Pairs in the order their objects were added, whatever the broadphase went through before.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Slow impacts do not bounce: bounciness applies only above 2 units per second.
    world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
}

// Must not run twice without a restore between: the second call would save our own functions as
// Bullet's. Restoring before any install would leave both callbacks null.
void UseOurSurfaceRules() {
    gBulletFriction = gCalculateCombinedFrictionCallback;
    gBulletBounce = gCalculateCombinedRestitutionCallback;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedBounce;
}

void RestoreBulletSurfaceRules() {
    gCalculateCombinedFrictionCallback = gBulletFriction;
    gCalculateCombinedRestitutionCallback = gBulletBounce;
}

}  // namespace vuvad::physics_detail
