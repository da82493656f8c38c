#include "engine/physics/BodySync.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Forces.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad::physics_detail {
namespace {

bool SameBits(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

Rigidbody* FindBody(const Collider& c) {
    for (const Transform* t = &c.gameObject().transform(); t; t = t->parent())
        if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>(); b && b->state().registryIndex >= 0) return b;
    return nullptr;
}

// Newest change between a collider's transform and its body's (exclusive): the body's own
// moves do not count, they are ours.
std::uint64_t ChainVersion(const Transform& from, const Transform* stop) {
    std::uint64_t v = 0;
    for (const Transform* t = &from; t && t != stop; t = t->parent()) v = std::max(v, t->version());
    return v;
}

btTransform StandalonePose(const Collider& c) {
    Quaternion q = c.isController() ? Quaternion::Identity() : c.gameObject().transform().rotation();
    return btTransform(ToBt(q), ToBt(c.worldCenter()));
}

btVector3 CompositeInertia(const BodyState& s, const std::vector<btTransform>& children,
                           const std::vector<float>& shares) {
    btMatrix3x3 total(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < s.solids.size(); ++i) {
        btVector3 local;
        s.solids[i]->state().shape.shape->calculateLocalInertia(shares[i], local);
        const btMatrix3x3& r = children[i].getBasis();
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        btMatrix3x3 rotated = r * diag * r.transpose();
        const btVector3& d = children[i].getOrigin();
        const btScalar d2 = d.dot(d);
        btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                          -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
        for (int row = 0; row < 3; ++row) total[row] += rotated[row] + shift[row] * shares[i];
    }
    btVector3 out(total[0][0], total[1][1], total[2][2]);
    for (int k = 0; k < 3; ++k) out[k] = std::max(out[k], btScalar(1e-6));
    return out;
}

}  // namespace

BodySync::BodySync() : w(std::make_unique<World>()) {}

BodySync::~BodySync() {
    for (Collider* c : colliders) RemovePlacement(*c, false);
    for (Rigidbody* b : bodies) RemoveBody(*b);
}

void BodySync::Add(Collider& c) {
    ColliderState& s = c.state();
    if (s.registryIndex >= 0) return;
    s.registryIndex = static_cast<int>(colliders.size());
    colliders.push_back(&c);
    Recheck(c);
}

void BodySync::Remove(Collider& c) {
    ColliderState& s = c.state();
    if (s.registryIndex < 0) return;
    RemovePlacement(c, true);
    Unlist(c);
    std::size_t i = static_cast<std::size_t>(s.registryIndex);
    colliders[i] = colliders.back();
    colliders[i]->state().registryIndex = static_cast<int>(i);
    colliders.pop_back();
    s.registryIndex = -1;
}

void BodySync::Add(Rigidbody& b) {
    BodyState& s = b.state();
    if (s.registryIndex >= 0) return;
    s.registryIndex = static_cast<int>(bodies.size());
    s.transform = &b.gameObject().transform();
    bodies.push_back(&b);
    bodyStates.push_back(&s);
    s.shapeDirty = s.structureDirty = s.teleport = true;
    s.appliedMass = -1.0f;
    // Only colliders at or below it can join it: a look at its own subtree, not at every collider.
    for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>(true)) Recheck(*c);
    MarkBodiesAbove(*s.transform);
    if (b.gameObject().GetComponentsInChildren<Rigidbody>(true).size() > 1) s.ridden = true;
}

// The bodies above a body or a character controller: their moves must reach it.
void BodySync::MarkBodiesAbove(const Transform& from) {
    for (const Transform* t = from.parent(); t; t = t->parent())
        if (Rigidbody* above = t->gameObject().GetComponent<Rigidbody>(); above && above->state().registryIndex >= 0)
            above->state().ridden = true;
}

void BodySync::Remove(Rigidbody& b) {
    BodyState& s = b.state();
    if (s.registryIndex < 0) return;
    RemoveBody(b);
    // Its colliders become static or join a body further up at the next sync.
    parts.assign(s.attached.begin(), s.attached.end());
    for (Collider* c : parts) RemovePlacement(*c, false);
    s.solids.clear();
    s.attached.clear();
    if (s.appliedInterpolation != RigidbodyInterpolation::None) SetSmoothing(s, RigidbodyInterpolation::None);
    std::size_t i = static_cast<std::size_t>(s.registryIndex);
    bodies[i] = bodies.back();
    bodyStates[i] = bodyStates.back();
    bodies[i]->state().registryIndex = static_cast<int>(i);
    bodies.pop_back();
    bodyStates.pop_back();
    s.registryIndex = -1;
}

void BodySync::RemoveBody(Rigidbody& b) {
    BodyState& s = b.state();
    if (s.inWorld) world().removeRigidBody(s.body.get());
    s.inWorld = false;
    s.structureDirty = true;
}

// Takes a collider out of the world. A body that loses a part is rebuilt at once so that it
// never points at a shape about to be freed.
void BodySync::RemovePlacement(Collider& c, bool rebuildBody) {
    ColliderState& s = c.state();
    if (s.placement == Placement::Standalone && s.object) {
        world().removeCollisionObject(s.object.get());
    } else if (s.placement == Placement::Child && s.body) {
        BodyState& bs = s.body->state();
        std::erase(bs.solids, &c);
        if (bs.proxy.surface == &c) bs.proxy.surface = nullptr;
        bs.shapeDirty = true;
        if (rebuildBody) RebuildShape(*s.body);
    }
    if (s.body) {
        s.lastBody = s.body;
        std::erase(s.body->state().attached, &c);
    }
    s.placement = Placement::None;
    s.body = nullptr;
    Recheck(c);
}

std::uint64_t BodySync::SeenVersion(const Collider& c) const {
    const ColliderState& s = c.state();
    if (s.placement == Placement::Child && s.body) return ChainVersion(c.gameObject().transform(), &s.body->gameObject().transform());
    return c.gameObject().transform().hierarchyVersion();
}

// Makes the next sync look at the collider in full.
void BodySync::Recheck(Collider& c) {
    c.state().needsCheck = true;
    List(c);
}

void BodySync::List(Collider& c) {
    ColliderState& s = c.state();
    if (s.registryIndex < 0 || s.pendingIndex >= 0) return;
    s.pendingIndex = static_cast<int>(pending.size());
    pending.push_back(&c);
}

void BodySync::Unlist(Collider& c) {
    ColliderState& s = c.state();
    if (s.pendingIndex < 0) return;
    const std::size_t i = static_cast<std::size_t>(s.pendingIndex);
    pending[i] = pending.back();
    pending[i]->state().pendingIndex = static_cast<int>(i);
    pending.pop_back();
    s.pendingIndex = -1;
}

// Whatever lies at or below a moved transform moved with it. Below a body only its own colliders
// can lie, unless it is ridden: its list of them spares the walk through the rest of its objects.
void BodySync::NoteMoved(Transform& top) {
    walk.assign(1, &top);
    while (!walk.empty()) {
        Transform* t = walk.back();
        walk.pop_back();
        bool throughBody = false;
        for (const auto& comp : t->gameObject().components()) {
            if (auto* c = ComponentCast<Collider>(comp.get())) {
                if (c->state().registryIndex < 0) continue;
                Recheck(*c);
                if (c->isController()) MarkBodiesAbove(*t);
            } else if (auto* b = ComponentCast<Rigidbody>(comp.get())) {
                BodyState& s = b->state();
                if (s.registryIndex < 0) continue;
                s.moved = true;
                MarkBodiesAbove(*t);  // it may have been put under another body
                if (!s.ridden) {
                    RecheckRiders(s, false);
                    throughBody = true;
                }
            }
        }
        if (!throughBody) walk.insert(walk.end(), t->children().begin(), t->children().end());
    }
}

// Triggers riding a body follow it in the next sync. After a move of physics' own only their pose
// changed.
void BodySync::RecheckRiders(BodyState& s, bool poseOnly) {
    for (Collider* c : s.attached) {
        if (c->state().placement != Placement::Standalone) continue;
        if (poseOnly) {
            c->state().carried = true;
            List(*c);
        } else {
            Recheck(*c);
        }
    }
}

void BodySync::WritePose(BodyState& s, Vector3 position, Quaternion rotation) {
    Transform& tr = *s.transform;
    moved.Unlisted(tr, [&] { tr.SetPositionAndRotation(position, rotation); });
    RecheckRiders(s, true);
    if (s.ridden) NoteCarried(tr);
}

// The bodies and controllers below a body that physics moved went with it. Its own colliders are
// not news: its parts move with its shape, its riders are rechecked by the caller.
void BodySync::NoteCarried(Transform& top) {
    walk.assign(top.children().begin(), top.children().end());
    while (!walk.empty()) {
        Transform* t = walk.back();
        walk.pop_back();
        for (const auto& comp : t->gameObject().components()) {
            if (auto* c = ComponentCast<Collider>(comp.get())) {
                if (c->state().registryIndex >= 0 && c->isController()) Recheck(*c);
            } else if (auto* b = ComponentCast<Rigidbody>(comp.get())) {
                if (b->state().registryIndex < 0) continue;
                b->state().moved = true;
                RecheckRiders(b->state(), false);
            }
        }
        walk.insert(walk.end(), t->children().begin(), t->children().end());
    }
}

// Only what was edited, moved or placed anew is looked at, in the order the colliders were
// registered so that Bullet meets them in the same order whatever listed them.
void BodySync::SyncColliders() {
    moved.Drain([this](Transform& t) { NoteMoved(t); });
    if (pending.empty()) return;
    batch.swap(pending);
    std::sort(batch.begin(), batch.end(),
              [](const Collider* a, const Collider* b) { return a->state().registryIndex < b->state().registryIndex; });
    for (Collider* c : batch) c->state().pendingIndex = -1;
    for (Collider* c : batch) SyncCollider(*c);  // a collider placed anew lists itself again
    batch.clear();
}

void BodySync::SyncCollider(Collider& c) {
    ColliderState& s = c.state();
    const bool carried = std::exchange(s.carried, false);
    if (carried && !s.needsCheck && s.placement == Placement::Standalone) {
        MoveStandalone(c);
        s.seenVersion = SeenVersion(c);
        return;
    }
    bool check = s.needsCheck || SeenVersion(c) != s.seenVersion;
    if (!check) {
        if (c.isTrigger() != s.trigger || c.gameObject().layer() != s.layer) {
            check = true;
        } else {
            ColliderShapeKey key;
            c.WriteShapeKey(key);
            check = !(key == s.key);
        }
    }
    if (!check) return;
    s.needsCheck = false;

    const bool controller = c.isController();
    const bool trigger = c.isTrigger() && !controller;
    Rigidbody* body = controller ? nullptr : FindBody(c);
    const Placement want = (!trigger && body) ? Placement::Child : Placement::Standalone;
    const int layer = c.gameObject().layer();
    const Vector3 scale = c.gameObject().transform().lossyScale();
    ColliderShapeKey key;
    c.WriteShapeKey(key);
    const bool convexOnly = body != nullptr || trigger;
    const bool shapeChanged =
        !s.shapeBuilt || !(key == s.key) || !SameBits(scale, s.scale) || convexOnly != s.shapeConvexOnly;
    const bool placementChanged = want != s.placement || body != s.body || trigger != s.trigger || layer != s.layer;

    if (shapeChanged || placementChanged) {
        RemovePlacement(c, false);
        if (shapeChanged) {
            c.BuildShape(s.shape, scale, convexOnly);
            s.shapeBuilt = s.shape.shape != nullptr;
            s.key = key;
            s.scale = scale;
            s.shapeConvexOnly = convexOnly;
        }
        Place(c, want, body, trigger, layer);
    } else if (s.placement == Placement::Standalone) {
        MoveStandalone(c);
    } else if (s.placement == Placement::Child) {
        s.body->state().shapeDirty = true;
    }
    s.seenVersion = SeenVersion(c);
}

void BodySync::MoveStandalone(Collider& c) {
    btCollisionObject& o = *c.state().object;
    const btTransform pose = StandalonePose(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world().updateSingleAabb(&o);
}

void BodySync::Place(Collider& c, Placement want, Rigidbody* body, bool trigger, int layer) {
    ColliderState& s = c.state();
    s.trigger = trigger;
    s.layer = layer;
    s.body = body;
    if (body) {
        s.lastBody = body;
        body->state().attached.push_back(&c);
    }
    s.placement = want;
    if (!s.shapeBuilt) {
        s.placement = Placement::None;
        return;
    }
    if (want == Placement::Child) {
        BodyState& bs = body->state();
        auto at = std::lower_bound(bs.solids.begin(), bs.solids.end(), &c, [](Collider* x, Collider* y) {
            return x->state().serial < y->state().serial;
        });
        bs.solids.insert(at, &c);
        bs.shapeDirty = true;
        return;
    }
    if (c.isController()) MarkBodiesAbove(c.gameObject().transform());
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.shape.get());
    o.setUserPointer(&s.proxy);
    o.setUserIndex(static_cast<int>(s.serial));
    Proxy& p = s.proxy;
    p.kind = c.isController() ? ProxyKind::Controller : (trigger ? ProxyKind::Trigger : ProxyKind::Static);
    o.setUserIndex2(c.isController() ? kControllerTag : (trigger ? kTriggerTag : kStaticTag));
    p.collider = &c;
    p.serial = s.serial;
    p.body = body;
    p.layerBits = LayerBit(layer);
    p.hasBody = body != nullptr || c.isController();
    p.dynamic = false;
    p.surface = &c;
    int flags = 0;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.hasBody) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // Moving parts stay awake; static ones sleep so resting bodies are not tested against them.
    o.forceActivationState(p.hasBody ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    btTransform pose = StandalonePose(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world().addCollisionObject(&o, kGroup, kMask);
}

// The body's shape from its solid colliders: one shape as is when it sits on the centre of mass,
// a compound otherwise; the centre of mass and inertia follow unless the game set them.
void BodySync::RebuildShape(Rigidbody& b) {
    BodyState& s = b.state();
    s.shapeDirty = false;
    if (s.inWorld) {
        world().removeRigidBody(s.body.get());
        s.inWorld = false;
    }
    const Transform& tr = b.gameObject().transform();
    btTransform objectInverse = btTransform(ToBt(tr.rotation()), ToBt(tr.position())).inverse();
    float totalVolume = 0.0f;
    Vector3 weighted;
    for (Collider* c : s.solids) {
        ColliderState& cs = c->state();
        cs.localPose = objectInverse * StandalonePose(*c);
        cs.volume = c->Volume(cs.scale);
        totalVolume += cs.volume;
        weighted += FromBt(cs.localPose.getOrigin()) * cs.volume;
    }
    if (!SameBits(b.centerOfMass, s.comFieldSeen)) s.autoCom = false;
    if (s.autoCom) {
        if (totalVolume > 0.0f) s.com = weighted / totalVolume;
        else if (!s.solids.empty()) s.com = FromBt(s.solids[0]->state().localPose.getOrigin());
        else s.com = Vector3::zero();
        b.centerOfMass = s.com;
    } else {
        s.com = b.centerOfMass;
    }
    s.comFieldSeen = b.centerOfMass;

    std::vector<btTransform> children;
    std::vector<float> shares;
    children.reserve(s.solids.size());
    for (Collider* c : s.solids) {
        btTransform t = c->state().localPose;
        t.setOrigin(t.getOrigin() - ToBt(s.com));
        children.push_back(t);
        shares.push_back(totalVolume > 0.0f ? c->state().volume / totalVolume
                                             : 1.0f / static_cast<float>(s.solids.size()));
    }

    std::unique_ptr<btCompoundShape> old = std::move(s.compound);
    s.direct = false;
    Proxy& p = s.proxy;
    p.layerBits = 0;
    for (Collider* c : s.solids) p.layerBits |= LayerBit(c->state().layer);
    if (s.solids.empty()) {
        s.body->setCollisionShape(&PlaceholderShape());
        s.inertia = btVector3(1, 1, 1);
    } else if (s.solids.size() == 1 && children[0].getOrigin().length2() < 1e-12f &&
               std::fabs(children[0].getRotation().getW()) > 0.9999999f) {
        s.direct = true;
        btCollisionShape* shape = s.solids[0]->state().shape.shape.get();
        s.body->setCollisionShape(shape);
        shape->calculateLocalInertia(1.0f, s.inertia);
    } else {
        s.compound = std::make_unique<btCompoundShape>(s.solids.size() > 4);
        for (std::size_t i = 0; i < s.solids.size(); ++i)
            s.compound->addChildShape(children[i], s.solids[i]->state().shape.shape.get());
        s.body->setCollisionShape(s.compound.get());
        s.inertia = CompositeInertia(s, children, shares);
    }
    p.collider = s.direct ? s.solids[0] : nullptr;
    p.serial = s.direct ? s.solids[0]->state().serial : 0;
    s.body->setUserIndex(static_cast<int>(p.serial));  // 0: look at the points
    p.surface = s.solids.empty() ? nullptr : s.solids[0];
    s.structureDirty = true;
    s.teleport = true;
    s.appliedMass = -1.0f;
}

void BodySync::ApplyConfig(Rigidbody& b) {
    BodyState& s = b.state();
    btRigidBody& rb = *s.body;
    const bool kinematic = b.isKinematic;
    if (s.inWorld) {
        world().removeRigidBody(&rb);
        s.inWorld = false;
    }
    const float mass = std::max(b.mass, 1e-7f);
    if (kinematic) rb.setMassProps(0.0f, btVector3(0, 0, 0));
    else rb.setMassProps(mass, s.inertia * mass);
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (s.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    // A kinematic body sleeps while it is not moved, so what it stands in (its own trigger, the
    // ground) is not tested again every step; a move wakes it.
    if (kinematic || rb.getActivationState() == DISABLE_DEACTIVATION || s.appliedKinematic) {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    rb.updateInertiaTensor();
    s.proxy.dynamic = !kinematic;
    s.appliedKinematic = kinematic;
    s.appliedMass = b.mass;
    world().addRigidBody(&rb, kGroup, kMask);
    s.inWorld = true;
    s.structureDirty = false;
}

void BodySync::ApplyCcd(Rigidbody& b) {
    BodyState& s = b.state();
    s.appliedCcd = b.collisionDetectionMode;
    btRigidBody& rb = *s.body;
    if (b.collisionDetectionMode == CollisionDetectionMode::Discrete || s.solids.empty()) {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
        return;
    }
    btVector3 center;
    btScalar radius;
    rb.getCollisionShape()->getBoundingSphere(center, radius);
    rb.setCcdMotionThreshold(radius * 0.5f);
    rb.setCcdSweptSphereRadius(radius * 0.4f);
}

// Brings a body up to date; when stepping (dt > 0) also applies its forces.
void BodySync::SyncBody(BodyState& s, float dt) {
    Rigidbody& b = *s.owner;
    if (s.moved) {
        // Moved by the game (or a parent): its parts may have been scaled too.
        s.moved = false;
        s.teleport = true;
        parts.assign(s.solids.begin(), s.solids.end());  // a re-placed part leaves and rejoins the list
        for (Collider* c : parts) {
            c->state().needsCheck = true;
            SyncCollider(*c);
        }
    }
    // A sleeping body takes edits of its fields when it next moves; switching it to kinematic
    // and everything structural is flagged and applied at once.
    const bool moving = s.rb->isActive() || s.hasForces || s.hasMove;
    if (!moving && !s.shapeDirty && !s.structureDirty && !s.teleport) {
        if (dt > 0.0f) {  // as ApplyForces leaves a sleeping body, without the call
            s.activeBeforeStep = false;
            s.velocityBeforeStep = Vector3::zero();
        }
        return;
    }
    if (b.interpolation != s.appliedInterpolation) SetSmoothing(s, b.interpolation);
    const bool unchanged = !s.shapeDirty && !s.structureDirty && !s.teleport &&
                           (!moving || (b.mass == s.appliedMass && b.constraints == s.appliedConstraints &&
                                        b.collisionDetectionMode == s.appliedCcd &&
                                        b.sleepThreshold == s.appliedSleep &&
                                        SameBits(b.centerOfMass, s.comFieldSeen)));
    if (!unchanged) Configure(b);
    if (dt > 0.0f) ApplyForces(s, world(), dt, *this);
}

void BodySync::Configure(Rigidbody& b) {
    BodyState& s = b.state();
    btRigidBody& rb = *s.body;
    if (!SameBits(b.centerOfMass, s.comFieldSeen)) s.shapeDirty = true;
    bool ccdDirty = false;
    if (s.shapeDirty) {
        RebuildShape(b);
        ccdDirty = true;
    }
    if (s.structureDirty || b.isKinematic != s.appliedKinematic) ApplyConfig(b);
    if (b.mass != s.appliedMass) {
        const float mass = std::max(b.mass, 1e-7f);
        if (!s.appliedKinematic) rb.setMassProps(mass, s.inertia * mass);
        rb.updateInertiaTensor();
        s.appliedMass = b.mass;
    }
    if (b.constraints != s.appliedConstraints) {
        const RigidbodyConstraints c = b.constraints;
        using RC = RigidbodyConstraints;
        rb.setLinearFactor(btVector3(HasAny(c, RC::FreezePositionX) ? 0 : 1, HasAny(c, RC::FreezePositionY) ? 0 : 1,
                                     HasAny(c, RC::FreezePositionZ) ? 0 : 1));
        rb.setAngularFactor(btVector3(HasAny(c, RC::FreezeRotationX) ? 0 : 1, HasAny(c, RC::FreezeRotationY) ? 0 : 1,
                                      HasAny(c, RC::FreezeRotationZ) ? 0 : 1));
        s.appliedConstraints = c;
        rb.activate(true);
    }
    if (ccdDirty || b.collisionDetectionMode != s.appliedCcd) ApplyCcd(b);
    if (b.sleepThreshold != s.appliedSleep) {
        const float v = std::sqrt(2.0f * std::max(b.sleepThreshold, 0.0f));
        rb.setSleepingThresholds(v, v);
        s.appliedSleep = b.sleepThreshold;
    }
    if (s.teleport) {
        const Transform& tr = b.gameObject().transform();
        const Quaternion q = tr.rotation();
        btTransform pose(ToBt(q), ToBt(tr.position() + q * s.com));
        if (s.appliedKinematic) {
            // Placed, not swept: nothing it lands on is pushed.
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
        } else {
            rb.setCenterOfMassTransform(pose);
        }
        rb.activate(true);
        world().updateSingleAabb(&rb);
        s.teleport = false;
    }
}

// Everything the game changed since the last step, into Bullet; with dt > 0 (a step) forces too.
void BodySync::SyncWorld(float dt) {
    if (dt > 0.0f) stepLength = dt;
    if (refilterAll) Refilter();
    SyncColliders();
    for (BodyState* b : bodyStates) {
        BodyState& s = *b;
        // Most bodies sleep and nothing was asked of them: left as ApplyForces leaves them.
        if (!s.Asked() && !s.rb->isActive()) {
            if (dt > 0.0f && s.activeBeforeStep) {
                s.activeBeforeStep = false;
                s.velocityBeforeStep = Vector3::zero();
            }
            continue;
        }
        SyncBody(s, dt);
    }
}

// Re-adds everything so the pair filter runs again on every overlap.
void BodySync::Refilter() {
    refilterAll = false;
    for (Collider* c : colliders) {
        ColliderState& s = c->state();
        if (s.placement == Placement::Standalone && s.object) {
            world().removeCollisionObject(s.object.get());
            world().addCollisionObject(s.object.get(), kGroup, kMask);
        }
    }
    for (Rigidbody* b : bodies) b->state().structureDirty = true;
}

void BodySync::WriteBack() {
    for (BodyState* body : bodyStates) {
        BodyState& s = *body;
        if (!s.activeBeforeStep && !s.rb->isActive()) continue;  // most sleep
        if (!s.inWorld || s.appliedKinematic) continue;
        Vector3 p;
        Quaternion q;
        BodyObjectPose(s, p, q);
        WritePose(s, p, q);
    }
    PublishDrawnPoses();
}

void BodySync::ResetWorld() {
    for (Rigidbody* b : bodies) {
        RemoveBody(*b);
        b->state().solids.clear();
        b->state().attached.clear();
        b->state().shapeDirty = b->state().teleport = true;
    }
    for (Collider* c : colliders) {
        ColliderState& s = c->state();
        if (s.placement == Placement::Standalone && s.object) world().removeCollisionObject(s.object.get());
        s.placement = Placement::None;
        s.body = nullptr;
        Recheck(*c);
    }
    moved.Clear();
    // The old world goes first: two alive at once would double the pools Bullet allocates, and
    // the heap would keep that peak for the rest of the process.
    w.reset();
    w = std::make_unique<World>();
}

void BodySync::SetSmoothing(BodyState& s, RigidbodyInterpolation mode) {
    const bool was = s.appliedInterpolation != RigidbodyInterpolation::None;
    const bool now = mode != RigidbodyInterpolation::None;
    s.appliedInterpolation = mode;
    if (was && !now) {
        std::erase(smoothed, &s);
        DrawnPose::Untrack(*s.transform);
    } else if (now && !was) {
        smoothed.push_back(&s);
        TakeDrawnPose(s);
    }
}

void BodySync::BeginFrame() {
    // Moved by the game outside the fixed steps (a teleport): drawn from where it was put, not
    // blended into it. A move in FixedUpdate belongs to the step and is blended.
    for (BodyState* s : smoothed)
        if (s->transform->version() != s->drawnVersion) TakeDrawnPose(*s);
}

void BodySync::TakeDrawnPose(BodyState& s) {
    s.drawnPosition = s.transform->position();
    s.drawnRotation = s.transform->rotation();
    s.drawnVersion = s.transform->version();
}

void BodySync::PublishDrawnPoses() {
    for (BodyState* body : smoothed) {
        BodyState& s = *body;
        const Transform& tr = *s.transform;
        const Vector3 p = tr.position();
        const Quaternion q = tr.rotation();
        if (s.appliedInterpolation == RigidbodyInterpolation::Extrapolate && !s.IsAsleep()) {
            const Vector3 spin = FromBt(s.rb->getAngularVelocity());
            const Quaternion turn = Quaternion::AngleAxis(spin.magnitude() * stepLength * 57.29578f, spin.normalized());
            DrawnPose::Track(tr, p, q, p + FromBt(s.rb->getLinearVelocity()) * stepLength, turn * q, tr.version());
        } else {
            DrawnPose::Track(tr, s.drawnPosition, s.drawnRotation, p, q, tr.version());
        }
        s.drawnPosition = p;
        s.drawnRotation = q;
        s.drawnVersion = tr.version();
    }
}

}  // namespace vuvad::physics_detail
