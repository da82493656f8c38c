#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad {
using namespace physics_detail;

namespace physics_detail {

btCollisionShape& PlaceholderShape() {
    static btSphereShape shape(0.01f);
    return shape;
}

void BodyObjectPose(const BodyState& s, Vector3& position, Quaternion& rotation) {
    const btTransform& t = s.body->getWorldTransform();
    rotation = FromBt(t.getRotation());
    position = FromBt(t.getOrigin()) - rotation * s.com;
}

}  // namespace physics_detail

namespace {

PhysicsSystem* gCurrent = nullptr;

constexpr int kGroup = 1;
constexpr int kMask = -1;

bool SameBits(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Colliders of a Bullet object, for the ignored-pair test.
template <class Fn>
void ForEachColliderOf(const Proxy& p, Fn&& fn) {
    if (p.collider) {
        fn(*p.collider);
    } else if (p.kind == ProxyKind::Body && p.body) {
        for (Collider* c : p.body->state().solids) fn(*c);
    }
}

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
        if (!a.hasBody && !b.hasBody) return false;
    } else if (!a.dynamic && !b.dynamic) {
        return false;
    }
    if (!LayersMeet(a.layerBits, b.layerBits)) return false;
    if (!GetSettings().ignoredPairs.empty() && AllPairsIgnored(a, b)) return false;
    return true;
}

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return ShouldPair(*a, *b);
    }
};

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const Proxy* pa = ProxyOf(a);
    const Proxy* pb = ProxyOf(b);
    if (!pa || !pb) return a->getFriction() * b->getFriction();
    return CombineMaterialValues(pa->friction, pa->frictionCombine, pb->friction, pb->frictionCombine);
}

btScalar CombinedBounce(const btCollisionObject* a, const btCollisionObject* b) {
    const Proxy* pa = ProxyOf(a);
    const Proxy* pb = ProxyOf(b);
    if (!pa || !pb) return a->getRestitution() * b->getRestitution();
    return CombineMaterialValues(pa->bounce, pa->bounceCombine, pb->bounce, pb->bounceCombine);
}

// One Bullet world; a fresh one per scene, so a scene plays the same however it was reached.
struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    World() {
        world.setGravity(btVector3(0, 0, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders only move when we move them, and then we update their boxes.
        world.setForceUpdateAllAabbs(false);
        // Pairs in the order their objects were added, whatever the broadphase went through before.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        // The original engine bounces only above 2 units per second.
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
    }
};

enum class EventType : std::uint8_t { Exit, Enter, Stay };

struct RawContact {
    Vector3 point;
    Vector3 normal;  // towards the pair's first collider
    float separation;
};

struct PairRecord {
    std::uint64_t key = 0;  // low serial << 32 | high serial
    std::uint8_t kind = 0;  // 0 contact, 1 trigger
    bool awake = false;
    Ref<Collider> a, b;     // by serial
    Ref<Rigidbody> ra, rb;  // their bodies when found
    std::uint32_t contactBegin = 0, contactCount = 0;
    Vector3 velocityA, velocityB;
    bool dead = false;  // its collider was destroyed while callbacks ran

    bool SameAs(const PairRecord& o) const { return key == o.key && kind == o.kind; }
    bool Before(const PairRecord& o) const { return key != o.key ? key < o.key : kind < o.kind; }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct PhysicsSystem::Impl {
    std::unique_ptr<World> w = std::make_unique<World>();
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    bool attachmentsDirty = false;
    bool refilterAll = false;
    bool unloading = false;

    std::vector<PairRecord> pairs;      // touching after the last step, sorted
    std::vector<PairRecord> collected;  // being gathered, then the step before
    std::vector<RawContact> contacts, collectedContacts;
    std::vector<std::uint32_t> exits, enters, stays;
    std::vector<Collision> scratch;
    std::size_t scratchDepth = 0;
    bool dispatching = false;
    bool deadPairs = false;

    ~Impl() {
        for (Collider* c : colliders) RemovePlacement(*c, false);
        for (Rigidbody* b : bodies) RemoveBody(*b);
    }

    btDiscreteDynamicsWorld& world() { return w->world; }

    // ---- registration ----

    void Add(Collider& c) {
        ColliderState& s = c.state();
        if (s.registryIndex >= 0) return;
        s.registryIndex = static_cast<int>(colliders.size());
        colliders.push_back(&c);
        s.needsCheck = true;
    }

    void Remove(Collider& c) {
        ColliderState& s = c.state();
        if (s.registryIndex < 0) return;
        RemovePlacement(c, true);
        std::size_t i = static_cast<std::size_t>(s.registryIndex);
        colliders[i] = colliders.back();
        colliders[i]->state().registryIndex = static_cast<int>(i);
        colliders.pop_back();
        s.registryIndex = -1;
    }

    void Add(Rigidbody& b) {
        BodyState& s = b.state();
        if (s.registryIndex >= 0) return;
        s.registryIndex = static_cast<int>(bodies.size());
        bodies.push_back(&b);
        s.shapeDirty = s.structureDirty = s.teleport = true;
        s.appliedMass = -1.0f;
        attachmentsDirty = true;
    }

    void Remove(Rigidbody& b) {
        BodyState& s = b.state();
        if (s.registryIndex < 0) return;
        RemoveBody(b);
        // Its colliders become static or join a body further up at the next sync.
        for (Collider* c : colliders)
            if (c->state().body == &b) RemovePlacement(*c, false);
        s.solids.clear();
        std::size_t i = static_cast<std::size_t>(s.registryIndex);
        bodies[i] = bodies.back();
        bodies[i]->state().registryIndex = static_cast<int>(i);
        bodies.pop_back();
        s.registryIndex = -1;
        attachmentsDirty = true;
    }

    void RemoveBody(Rigidbody& b) {
        BodyState& s = b.state();
        if (s.inWorld) world().removeRigidBody(s.body.get());
        s.inWorld = false;
        s.structureDirty = true;
    }

    // Takes a collider out of the world. A body that loses a part is rebuilt at once so that it
    // never points at a shape about to be freed.
    void RemovePlacement(Collider& c, bool rebuildBody) {
        ColliderState& s = c.state();
        if (s.placement == Placement::Standalone && s.object) {
            world().removeCollisionObject(s.object.get());
        } else if (s.placement == Placement::Child && s.body) {
            BodyState& bs = s.body->state();
            std::erase(bs.solids, &c);
            bs.shapeDirty = true;
            if (rebuildBody) RebuildShape(*s.body);
        }
        if (s.body) s.lastBody = s.body;
        s.placement = Placement::None;
        s.body = nullptr;
        s.needsCheck = true;
    }

    // ---- sync ----

    static Rigidbody* FindBody(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>(); b && b->state().registryIndex >= 0) return b;
        return nullptr;
    }

    // Newest change between a collider's transform and its body's (exclusive): the body's own
    // moves do not count, they are ours.
    static std::uint64_t ChainVersion(const Transform& from, const Transform* stop) {
        std::uint64_t v = 0;
        for (const Transform* t = &from; t && t != stop; t = t->parent()) v = std::max(v, t->version());
        return v;
    }

    std::uint64_t SeenVersion(const Collider& c) const {
        const ColliderState& s = c.state();
        if (s.placement == Placement::Child && s.body) return ChainVersion(c.transform(), &s.body->transform());
        return c.transform().hierarchyVersion();
    }

    static btTransform StandalonePose(const Collider& c) {
        Quaternion q = c.isController() ? Quaternion::Identity() : c.transform().rotation();
        return btTransform(ToBt(q), ToBt(c.worldCenter()));
    }

    void SyncCollider(Collider& c) {
        ColliderState& s = c.state();
        bool check = s.needsCheck || attachmentsDirty || SeenVersion(c) != s.seenVersion;
        if (!check) {
            if (c.isTrigger() != s.trigger || c.gameObject().layer() != s.layer) {
                check = true;
            } else {
                ColliderShapeKey key;
                c.WriteShapeKey(key);
                check = !(key == s.key);
            }
        }
        if (!check) {
            if (s.placement == Placement::Standalone) s.proxy.SetMaterial(c.material.get());
            return;
        }
        s.needsCheck = false;

        const bool controller = c.isController();
        const bool trigger = c.isTrigger() && !controller;
        Rigidbody* body = controller ? nullptr : FindBody(c);
        const Placement want = (!trigger && body) ? Placement::Child : Placement::Standalone;
        const int layer = c.gameObject().layer();
        const Vector3 scale = c.transform().lossyScale();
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
            btTransform pose = StandalonePose(c);
            s.object->setWorldTransform(pose);
            s.object->setInterpolationWorldTransform(pose);
            world().updateSingleAabb(s.object.get());
        } else if (s.placement == Placement::Child) {
            s.body->state().shapeDirty = true;
        }
        if (s.placement == Placement::Standalone) s.proxy.SetMaterial(c.material.get());
        s.seenVersion = SeenVersion(c);
    }

    void Place(Collider& c, Placement want, Rigidbody* body, bool trigger, int layer) {
        ColliderState& s = c.state();
        s.trigger = trigger;
        s.layer = layer;
        s.body = body;
        if (body) s.lastBody = body;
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
        if (!s.object) s.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *s.object;
        o.setCollisionShape(s.shape.shape.get());
        o.setUserPointer(&s.proxy);
        Proxy& p = s.proxy;
        p.kind = c.isController() ? ProxyKind::Controller : (trigger ? ProxyKind::Trigger : ProxyKind::Static);
        p.collider = &c;
        p.body = body;
        p.layerBits = LayerBit(layer);
        p.hasBody = body != nullptr || c.isController();
        p.dynamic = false;
        p.SetMaterial(c.material.get());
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

    void SyncBodyPose(Rigidbody& b) {
        BodyState& s = b.state();
        if (b.transform().hierarchyVersion() != s.syncedVersion) s.teleport = true;
        if (s.teleport)
            for (Collider* c : s.solids) c->state().needsCheck = true;
    }

    static btVector3 CompositeInertia(const BodyState& s, const std::vector<btTransform>& children,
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

    // The body's shape from its solid colliders: one shape as is when it sits on the centre of mass,
    // a compound otherwise; the centre of mass and inertia follow unless the game set them.
    void RebuildShape(Rigidbody& b) {
        BodyState& s = b.state();
        s.shapeDirty = false;
        if (s.inWorld) {
            world().removeRigidBody(s.body.get());
            s.inWorld = false;
        }
        const Transform& tr = b.transform();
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
        p.SetMaterial(s.solids.empty() ? nullptr : s.solids[0]->material.get());
        s.structureDirty = true;
        s.teleport = true;
        s.appliedMass = -1.0f;
    }

    void ApplyConfig(Rigidbody& b) {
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
        if (kinematic) {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else if (rb.getActivationState() == DISABLE_DEACTIVATION || s.appliedKinematic) {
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

    void ApplyCcd(Rigidbody& b) {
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

    void SyncBody(Rigidbody& b) {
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
            const Transform& tr = b.transform();
            const Quaternion q = tr.rotation();
            btTransform pose(ToBt(q), ToBt(tr.position() + q * s.com));
            if (s.appliedKinematic) {
                // Placed, not swept: nothing it lands on is pushed.
                rb.setWorldTransform(pose);
                rb.setInterpolationWorldTransform(pose);
            } else {
                rb.setCenterOfMassTransform(pose);
                rb.activate(true);
            }
            world().updateSingleAabb(&rb);
            s.teleport = false;
            s.syncedVersion = tr.hierarchyVersion();
        }
        s.proxy.SetMaterial(s.solids.empty() ? nullptr : s.solids[0]->material.get());
    }

    void SyncWorld() {
        if (refilterAll) Refilter();
        for (Rigidbody* b : bodies) SyncBodyPose(*b);
        for (Collider* c : colliders) SyncCollider(*c);
        attachmentsDirty = false;
        for (Rigidbody* b : bodies) SyncBody(*b);
    }

    // Re-adds everything so the pair filter runs again on every overlap.
    void Refilter() {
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

    // ---- step ----

    void MoveBody(Rigidbody& b, float dt) {
        BodyState& s = b.state();
        btRigidBody& rb = *s.body;
        Transform& tr = b.transform();
        Vector3 p;
        Quaternion q;
        BodyObjectPose(s, p, q);
        if (s.movePosition) p = *s.movePosition;
        if (s.moveRotation) q = *s.moveRotation;
        s.movePosition.reset();
        s.moveRotation.reset();
        btTransform pose(ToBt(q), ToBt(p + q * s.com));
        // A kinematic body sweeps to its target: Bullet takes its velocity from the move.
        rb.setCenterOfMassTransform(pose);
        if (!s.appliedKinematic) rb.activate(true);
        world().updateSingleAabb(&rb);
        (void)dt;
        tr.SetPositionAndRotation(p, q);
        s.syncedVersion = tr.hierarchyVersion();
    }

    void ApplyForces(float dt) {
        const Vector3 g = GetSettings().gravity;
        for (Rigidbody* b : bodies) {
            BodyState& s = b->state();
            btRigidBody& rb = *s.body;
            if (!s.inWorld) continue;
            if (s.movePosition || s.moveRotation) MoveBody(*b, dt);
            if (s.appliedKinematic) {
                s.ClearForces();
                s.activeBeforeStep = true;
                s.velocityBeforeStep = FromBt(rb.getLinearVelocity());
                continue;
            }
            if (!rb.isActive()) {
                if (!s.hasForces) {
                    s.activeBeforeStep = false;
                    s.velocityBeforeStep = Vector3::zero();
                    continue;
                }
                rb.activate(true);
            }
            const float mass = std::max(b->mass, 1e-7f);
            const float invMass = 1.0f / mass;
            Vector3 v = FromBt(rb.getLinearVelocity());
            Vector3 w = FromBt(rb.getAngularVelocity());
            if (b->useGravity) v += g * dt;
            if (s.hasForces) {
                v += (s.force * invMass + s.acceleration) * dt + s.impulse * invMass + s.velocityChange;
                const btVector3 angular = ToBt(s.torque * dt + s.angularImpulse);
                w += FromBt(rb.getInvInertiaTensorWorld() * angular);
                w += s.angularAcceleration * dt + s.angularVelocityChange;
                s.ClearForces();
            }
            v = v / (1.0f + b->drag * dt);
            w = w / (1.0f + b->angularDrag * dt);
            v = Vector3::Scale(v, FromBt(rb.getLinearFactor()));
            w = Vector3::Scale(w, FromBt(rb.getAngularFactor()));
            const float maxW = std::max(b->maxAngularVelocity, 0.0f);
            if (w.sqrMagnitude() > maxW * maxW) w = w.normalized() * maxW;
            rb.setLinearVelocity(ToBt(v));
            rb.setAngularVelocity(ToBt(w));
            s.velocityBeforeStep = v;
            s.activeBeforeStep = true;
        }
    }

    void WriteBack() {
        for (Rigidbody* b : bodies) {
            BodyState& s = b->state();
            if (!s.inWorld || s.appliedKinematic) continue;
            if (!s.activeBeforeStep && !s.body->isActive()) continue;
            Vector3 p;
            Quaternion q;
            BodyObjectPose(s, p, q);
            Transform& tr = b->transform();
            tr.SetPositionAndRotation(p, q);
            s.syncedVersion = tr.hierarchyVersion();
        }
    }

    // ---- pairs ----

    static bool ProxyAwake(const Proxy& p) {
        if (p.kind == ProxyKind::Controller) return true;
        return p.body && p.body->state().body->isActive();
    }

    static Collider* ChildCollider(const Proxy& p, int partId, int index) {
        if (p.collider) return p.collider;
        if (p.kind != ProxyKind::Body || !p.body) return nullptr;
        const auto& solids = p.body->state().solids;
        if (solids.empty()) return nullptr;
        if (partId == -1 && index >= 0 && static_cast<std::size_t>(index) < solids.size())
            return solids[static_cast<std::size_t>(index)];
        return solids[0];
    }

    void AddPair(Collider* c0, Collider* c1, const Proxy& p0, const Proxy& p1, const btPersistentManifold& m,
                 int first, int count) {
        if (!c0 || !c1 || c0 == c1) return;
        const bool trigger = p0.kind == ProxyKind::Trigger || p1.kind == ProxyKind::Trigger;
        const std::uint32_t s0 = c0->state().serial, s1 = c1->state().serial;
        const bool swap = s0 > s1;
        PairRecord& r = collected.emplace_back();
        r.key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
        r.kind = trigger ? 1 : 0;
        r.awake = ProxyAwake(p0) || ProxyAwake(p1);
        Rigidbody* b0 = p0.body;
        Rigidbody* b1 = p1.body;
        Vector3 v0 = b0 ? b0->state().velocityBeforeStep : Vector3::zero();
        Vector3 v1 = b1 ? b1->state().velocityBeforeStep : Vector3::zero();
        r.a = swap ? c1 : c0;
        r.b = swap ? c0 : c1;
        r.ra = swap ? b1 : b0;
        r.rb = swap ? b0 : b1;
        r.velocityA = swap ? v1 : v0;
        r.velocityB = swap ? v0 : v1;
        if (trigger) return;
        r.contactBegin = static_cast<std::uint32_t>(collectedContacts.size());
        r.contactCount = static_cast<std::uint32_t>(count);
        for (int j = first; j < first + count; ++j) {
            const btManifoldPoint& pt = m.getContactPoint(j);
            Vector3 normal = FromBt(pt.m_normalWorldOnB);  // towards body 0
            if (swap) normal = -normal;
            collectedContacts.push_back(
                {FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal, pt.getDistance()});
        }
    }

    void CollectPairs() {
        collected.clear();
        collectedContacts.clear();
        btDispatcher& d = *world().getDispatcher();
        const int n = d.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
            const int points = m.getNumContacts();
            if (points == 0) continue;
            const Proxy* p0 = ProxyOf(m.getBody0());
            const Proxy* p1 = ProxyOf(m.getBody1());
            if (!p0 || !p1) continue;
            if (p0->collider && p1->collider) {
                AddPair(p0->collider, p1->collider, *p0, *p1, m, 0, points);
                continue;
            }
            // A compound body: each point names the part it touched.
            int runStart = 0;
            Collider* run0 = nullptr;
            Collider* run1 = nullptr;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m.getContactPoint(j);
                Collider* c0 = ChildCollider(*p0, pt.m_partId0, pt.m_index0);
                Collider* c1 = ChildCollider(*p1, pt.m_partId1, pt.m_index1);
                if (j > 0 && (c0 != run0 || c1 != run1)) {
                    AddPair(run0, run1, *p0, *p1, m, runStart, j - runStart);
                    runStart = j;
                }
                run0 = c0;
                run1 = c1;
            }
            AddPair(run0, run1, *p0, *p1, m, runStart, points - runStart);
        }
        auto before = [](const PairRecord& x, const PairRecord& y) { return x.Before(y); };
        if (!std::is_sorted(collected.begin(), collected.end(), before))
            std::sort(collected.begin(), collected.end(), before);
        // Several manifolds of one pair (compounds sharing one): keep the first, awake if any is.
        std::size_t out = 0;
        for (std::size_t i = 0; i < collected.size(); ++i) {
            if (out > 0 && collected[out - 1].SameAs(collected[i])) {
                collected[out - 1].awake = collected[out - 1].awake || collected[i].awake;
                continue;
            }
            if (out != i) collected[out] = collected[i];
            ++out;
        }
        collected.resize(out);
    }

    // Exits index `pairs` (the last step), enters and stays index `collected` (this step).
    void Diff() {
        exits.clear();
        enters.clear();
        stays.clear();
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < collected.size()) {
            if (j == collected.size() || (i < pairs.size() && pairs[i].Before(collected[j]))) {
                exits.push_back(static_cast<std::uint32_t>(i++));
            } else if (i == pairs.size() || collected[j].Before(pairs[i])) {
                enters.push_back(static_cast<std::uint32_t>(j++));
            } else {
                // Sleeping pairs stay quiet, as in the original engine.
                if (collected[j].awake) stays.push_back(static_cast<std::uint32_t>(j));
                ++i;
                ++j;
            }
        }
    }

    // ---- dispatch ----

    template <class Fn>
    static void DeliverTo(GameObject& go, Fn& fn) {
        if (go.IsPendingDestroy() || !go.activeInHierarchy()) return;
        const auto& components = go.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* comp = components[i].get();
            if (comp->IsPendingDestroy() || !comp->awoken()) continue;
            fn(*comp);
            if (!go.activeInHierarchy()) return;
        }
    }

    // The collider's object and its body's object hear about it (disabled components too, as in
    // the original engine, so that they can switch themselves on).
    template <class Fn>
    static void Deliver(Collider& c, Rigidbody* body, Fn fn) {
        GameObject& go = c.gameObject();
        DeliverTo(go, fn);
        if (body && &body->gameObject() != &go) DeliverTo(body->gameObject(), fn);
    }

    Collision& TakeScratch() {
        if (scratchDepth >= scratch.size()) scratch.emplace_back();
        return scratch[scratchDepth++];
    }

    void FillCollision(Collision& col, Collider& self, Collider& other, Rigidbody* otherBody, Vector3 relative,
                       const std::vector<RawContact>& pool, std::uint32_t begin, std::uint32_t count, float sign) {
        col.collider_ = Ref<Collider>(&other);
        col.rigidbody_ = Ref<Rigidbody>(otherBody);
        col.relativeVelocity = relative;
        col.contacts.clear();
        for (std::uint32_t k = begin; k < begin + count; ++k) {
            const RawContact& rc = pool[k];
            col.contacts.push_back({rc.point, rc.normal * sign, rc.separation, &self, &other});
        }
    }

    void Dispatch(const PairRecord& r, EventType type) {
        if (r.dead) return;
        const std::vector<RawContact>& pool = contacts;
        Collider* a = r.a.get();
        Collider* b = r.b.get();
        if (!a || !b) return;
        Rigidbody* ra = r.ra.get();
        Rigidbody* rb = r.rb.get();
        if (r.kind == 1) {
            auto call = [type](Collider& other) {
                return [type, &other](Component& comp) {
                    if (type == EventType::Enter) comp.OnTriggerEnter(other);
                    else if (type == EventType::Stay) comp.OnTriggerStay(other);
                    else comp.OnTriggerExit(other);
                };
            };
            Deliver(*a, ra, call(*b));
            Deliver(*b, rb, call(*a));
            return;
        }
        const std::uint32_t count = type == EventType::Exit ? 0 : r.contactCount;
        Collision& col = TakeScratch();
        auto send = [type, &col](Component& comp) {
            if (type == EventType::Enter) comp.OnCollisionEnter(col);
            else if (type == EventType::Stay) comp.OnCollisionStay(col);
            else comp.OnCollisionExit(col);
        };
        FillCollision(col, *a, *b, rb, r.velocityB - r.velocityA, pool, r.contactBegin, count, 1.0f);
        Deliver(*a, ra, send);
        if ((a = r.a.get()) && (b = r.b.get())) {
            FillCollision(col, *b, *a, ra, r.velocityA - r.velocityB, pool, r.contactBegin, count, -1.0f);
            Deliver(*b, rb, send);
        }
        col.collider_.Reset();
        col.rigidbody_.Reset();
        --scratchDepth;
    }

    void Step(float dt) {
        SyncWorld();
        ApplyForces(dt);
        world().stepSimulation(dt, 0, dt);
        WriteBack();
        CollectPairs();
        Diff();
        // From here `pairs` is this step's; the last step's stay in `collected` for the exits.
        std::swap(pairs, collected);
        std::swap(contacts, collectedContacts);
        dispatching = true;
        for (std::uint32_t i : exits) Dispatch(collected[i], EventType::Exit);
        for (std::uint32_t j : enters) Dispatch(pairs[j], EventType::Enter);
        for (std::uint32_t j : stays) Dispatch(pairs[j], EventType::Stay);
        dispatching = false;
        if (deadPairs) EraseDeadPairs();
    }

    void EraseDeadPairs() {
        std::erase_if(pairs, [](const PairRecord& r) { return r.dead; });
        deadPairs = false;
    }

    static bool Involves(const PairRecord& r, std::uint32_t serial) {
        return static_cast<std::uint32_t>(r.key >> 32) == serial || static_cast<std::uint32_t>(r.key) == serial;
    }

    // ---- ends of contact outside the step ----

    // A collider being destroyed ends its contacts now, while the other side can still see it.
    void FlushExits(Collider& dying) {
        const std::uint32_t serial = dying.state().serial;
        std::vector<PairRecord> ending;
        for (PairRecord& r : pairs)
            if (!r.dead && Involves(r, serial)) {
                if (!unloading) ending.push_back(r);
                r.dead = true;
                deadPairs = true;
            }
        if (!dispatching && deadPairs) EraseDeadPairs();
        for (const PairRecord& r : ending) Dispatch(r, EventType::Exit);
    }

    void Forget(std::uint32_t serial) {
        for (PairRecord& r : pairs)
            if (Involves(r, serial)) {
                r.dead = true;
                deadPairs = true;
            }
        if (!dispatching && deadPairs) EraseDeadPairs();
    }

    void ResetWorld() {
        for (Rigidbody* b : bodies) {
            RemoveBody(*b);
            b->state().solids.clear();
            b->state().shapeDirty = b->state().teleport = true;
        }
        for (Collider* c : colliders) {
            ColliderState& s = c->state();
            if (s.placement == Placement::Standalone && s.object) world().removeCollisionObject(s.object.get());
            s.placement = Placement::None;
            s.body = nullptr;
            s.needsCheck = true;
        }
        pairs.clear();
        collected.clear();
        w = std::make_unique<World>();
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
    assert(!gCurrent && "one physics system at a time");
    gCurrent = this;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedBounce;
}

PhysicsSystem::~PhysicsSystem() {
    impl_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return gCurrent; }

void PhysicsSystem::FixedStep(float dt) { impl_->Step(dt); }

void PhysicsSystem::BeforeSceneUnload() { impl_->unloading = true; }

void PhysicsSystem::AfterSceneLoad() {
    impl_->ResetWorld();
    impl_->unloading = false;
}

void PhysicsSystem::SyncWorld() { impl_->SyncWorld(); }
btDiscreteDynamicsWorld& PhysicsSystem::world() { return impl_->world(); }
std::size_t PhysicsSystem::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsSystem::pairCount() const { return impl_->pairs.size(); }

void PhysicsSystem::Register(Collider& collider) { impl_->Add(collider); }
void PhysicsSystem::Unregister(Collider& collider) { impl_->Remove(collider); }
void PhysicsSystem::ColliderDestroyed(Collider& collider) { impl_->FlushExits(collider); }

void PhysicsSystem::Forget(Collider& collider) {
    impl_->Remove(collider);
    const std::uint32_t serial = collider.state().serial;
    impl_->Forget(serial);
    auto& ignored = GetSettings().ignoredPairs;
    std::erase_if(ignored, [serial](const auto& p) { return p.first == serial || p.second == serial; });
}

void PhysicsSystem::Register(Rigidbody& body) { impl_->Add(body); }
void PhysicsSystem::Unregister(Rigidbody& body) { impl_->Remove(body); }
void PhysicsSystem::BodyChanged(Rigidbody& body) { body.state().structureDirty = true; }
void PhysicsSystem::RefilterAll() { impl_->refilterAll = true; }

}  // namespace vuvad
