#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>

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

Collider* PartOf(const Proxy& p, int partId, int index) {
    if (p.collider) return p.collider;
    if (p.kind != ProxyKind::Body || !p.body) return nullptr;
    const auto& solids = p.body->state().solids;
    if (solids.empty()) return nullptr;
    // Bullet names the part of a compound as (-1, index); anything else is inside one part.
    if (partId == -1 && index >= 0 && static_cast<std::size_t>(index) < solids.size())
        return solids[static_cast<std::size_t>(index)];
    return solids[0];
}

void BodyObjectPose(const BodyState& s, Vector3& position, Quaternion& rotation) {
    const btTransform& t = s.body->getWorldTransform();
    rotation = FromBt(t.getRotation());
    position = FromBt(t.getOrigin()) - rotation * s.com;
}

}  // namespace physics_detail

namespace {

PhysicsSystem* gCurrent = nullptr;

// The physics components' registered types, looked up when the system starts.
std::array<const TypeInfo*, 6> gPhysicsTypes{};

void FindPhysicsTypes() {
    const TypeRegistry& r = TypeRegistry::Instance();
    gPhysicsTypes = {r.Get<SphereCollider>(), r.Get<BoxCollider>(), r.Get<CapsuleCollider>(),
                     r.Get<MeshCollider>(), r.Get<CharacterController>(), r.Get<Rigidbody>()};
}

bool IsPhysicsComponent(const Component& c) {
    const TypeInfo* type = c.typeInfo();
    if (!type) return false;
    for (const TypeInfo* k : gPhysicsTypes)
        if (type == k) return true;
    return false;
}

constexpr int kGroup = 1;
// What a Bullet object is, in its user index 2, read with its other fields during the pair scan.
constexpr int kStaticTag = 0;
constexpr int kTriggerTag = 1;
constexpr int kBodyTag = 2;
constexpr int kControllerTag = 3;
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

const PhysicMaterial& SurfaceOf(const Proxy* p) {
    static const PhysicMaterial defaultSurface;
    return p && p->material ? *p->material : defaultSurface;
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

// A touching pair. The pointers stay valid: destroyed colliders and bodies are scrubbed out first.
struct PairRecord {
    std::uint64_t key = 0;  // low serial << 32 | high serial
    Collider* a = nullptr;  // the lower serial
    Collider* b = nullptr;
    Rigidbody* ra = nullptr;  // their bodies when found
    Rigidbody* rb = nullptr;
    const Proxy* pa = nullptr;  // this step only: where a and b come from until resolved
    const Proxy* pb = nullptr;
    const btPersistentManifold* manifold = nullptr;  // this step only
    std::uint32_t contactBegin = 0;
    std::uint16_t first = 0, count = 0;  // its points in the manifold
    std::uint8_t kind = 0;               // 0 contact, 1 trigger
    bool swapped = false;                // a is the manifold's second body
    bool awake = false;
    bool resolved = false;  // a, b, ra, rb are set
    bool dead = false;  // a collider of it was destroyed while callbacks ran
};

struct SortEntry {
    std::uint64_t key;
    std::uint32_t index;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct PhysicsSystem::Impl {
    // What a collider's quick check compares against: when all of it holds, nothing changed.
    struct Watch {
        Collider* collider = nullptr;
        const Transform* tr = nullptr;
        const Transform* stop = nullptr;  // the body's transform when part of one
        const GameObject* go = nullptr;
        const PhysicMaterial* material = nullptr;
        TransformChain chain;  // the collider's transform up to its body's, or to the root
        const void* fields = nullptr;  // the collider's shape fields, compared with `snapshot`
        int layer = 0;
        std::uint8_t fieldSize = 0;
        bool trigger = false;
        bool valid = false;
        unsigned char snapshot[28] = {};
    };

    std::unique_ptr<World> w = std::make_unique<World>();
    std::vector<Collider*> colliders;
    std::vector<Watch> watches;  // parallel to `colliders`
    std::vector<Rigidbody*> bodies;
    std::vector<BodyState*> bodyStates;  // parallel to `bodies`
    std::vector<Collider*> parts;        // scratch
    bool attachmentsDirty = false;
    bool refilterAll = false;
    bool unloading = false;

    std::vector<PairRecord> pairs;      // touching after the last step, by key
    std::vector<PairRecord> collected;  // being gathered, then the step before
    std::vector<PairRecord> gathered;   // in manifold order
    std::vector<SortEntry> order;
    std::vector<std::uint64_t> gatheredKeys;  // the keys `order` was sorted from
    std::vector<RawContact> contacts;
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
        watches.emplace_back();
        s.needsCheck = true;
    }

    void Remove(Collider& c) {
        ColliderState& s = c.state();
        if (s.registryIndex < 0) return;
        RemovePlacement(c, true);
        std::size_t i = static_cast<std::size_t>(s.registryIndex);
        colliders[i] = colliders.back();
        watches[i] = watches.back();
        colliders[i]->state().registryIndex = static_cast<int>(i);
        colliders.pop_back();
        watches.pop_back();
        s.registryIndex = -1;
    }

    void Add(Rigidbody& b) {
        BodyState& s = b.state();
        if (s.registryIndex >= 0) return;
        s.registryIndex = static_cast<int>(bodies.size());
        s.transform = &b.gameObject().transform();
        bodies.push_back(&b);
        bodyStates.push_back(&s);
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
        bodyStates[i] = bodyStates.back();
        bodies[i]->state().registryIndex = static_cast<int>(i);
        bodies.pop_back();
        bodyStates.pop_back();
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
        Recheck(c);
    }

    // ---- sync ----

    static Rigidbody* FindBody(const Collider& c) {
        for (const Transform* t = &c.gameObject().transform(); t; t = t->parent())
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
        if (s.placement == Placement::Child && s.body) return ChainVersion(c.gameObject().transform(), &s.body->gameObject().transform());
        return c.gameObject().transform().hierarchyVersion();
    }

    static void RefreshMaterial(Collider& c) {
        ColliderState& s = c.state();
        const PhysicMaterial* m = c.material.get();
        if (s.placement == Placement::Standalone) s.proxy.material = m;
        else if (s.placement == Placement::Child && !s.body->state().solids.empty() && s.body->state().solids[0] == &c)
            s.body->state().proxy.material = m;
    }

    bool Unchanged(const Watch& w) const {
        if (!w.valid || attachmentsDirty) return false;
        const Collider& c = *w.collider;
        if (w.chain.Changed() || w.go->layer() != w.layer || c.isTrigger() != w.trigger || c.material.get() != w.material)
            return false;
        switch (w.fieldSize) {  // fixed sizes compile to a few compares
            case 0: break;
            case 16: return std::memcmp(w.fields, w.snapshot, 16) == 0;
            case 24: return std::memcmp(w.fields, w.snapshot, 24) == 0;
            case 28: return std::memcmp(w.fields, w.snapshot, 28) == 0;
            default: return std::memcmp(w.fields, w.snapshot, w.fieldSize) == 0;
        }
        ColliderShapeKey key;  // meshes: their key holds what the shape depends on
        c.WriteShapeKey(key);
        return key == c.state().key;
    }

    void Rewatch(Watch& w, Collider& c) {
        const ColliderState& s = c.state();
        w.collider = &c;
        w.tr = &c.gameObject().transform();
        w.stop = s.placement == Placement::Child && s.body ? &s.body->gameObject().transform() : nullptr;
        w.chain.Set(w.tr, w.stop);
        w.go = &c.gameObject();
        w.material = c.material.get();
        const Collider::FieldBytes fields = c.shapeFields();
        w.fields = fields.size <= sizeof w.snapshot ? fields.data : nullptr;
        w.fieldSize = static_cast<std::uint8_t>(w.fields ? fields.size : 0);
        if (w.fields) std::memcpy(w.snapshot, w.fields, w.fieldSize);
        w.layer = s.layer;
        w.trigger = c.isTrigger();
        w.valid = !s.needsCheck && s.placement != Placement::None;
    }

    // Makes the next sync look at the collider in full.
    void Recheck(Collider& c) {
        ColliderState& s = c.state();
        s.needsCheck = true;
        if (s.registryIndex >= 0) watches[static_cast<std::size_t>(s.registryIndex)].valid = false;
    }

    void SyncColliders() {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            Watch& w = watches[i];
            if (w.collider == colliders[i] && Unchanged(w)) continue;
            SyncCollider(*colliders[i]);
            Rewatch(w, *colliders[i]);
        }
    }

    static btTransform StandalonePose(const Collider& c) {
        Quaternion q = c.isController() ? Quaternion::Identity() : c.gameObject().transform().rotation();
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
        RefreshMaterial(c);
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
            btTransform pose = StandalonePose(c);
            s.object->setWorldTransform(pose);
            s.object->setInterpolationWorldTransform(pose);
            world().updateSingleAabb(s.object.get());
        } else if (s.placement == Placement::Child) {
            s.body->state().shapeDirty = true;
        }
        RefreshMaterial(c);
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
        p.material = c.material.get();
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
        p.material = s.solids.empty() ? nullptr : s.solids[0]->material.get();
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

    // Brings a body up to date; when stepping (dt > 0) also applies its forces.
    void SyncBody(BodyState& s, float dt) {
        Rigidbody& b = *s.owner;
        if (s.chain.Changed()) {
            // Moved by the game (or a parent): its parts may have been scaled too.
            s.teleport = true;
            parts.assign(s.solids.begin(), s.solids.end());  // a re-placed part leaves and rejoins the list
            for (Collider* c : parts) {
                Recheck(*c);
                SyncCollider(*c);
                Rewatch(watches[static_cast<std::size_t>(c->state().registryIndex)], *c);
            }
        }
        // A sleeping body takes edits of its fields when it next moves; switching it to kinematic
        // and everything structural is flagged and applied at once.
        const bool moving = s.rb->isActive() || s.hasForces || s.hasMove;
        const bool unchanged = !s.shapeDirty && !s.structureDirty && !s.teleport &&
                               (!moving || (b.mass == s.appliedMass && b.constraints == s.appliedConstraints &&
                                            b.collisionDetectionMode == s.appliedCcd &&
                                            b.sleepThreshold == s.appliedSleep &&
                                            SameBits(b.centerOfMass, s.comFieldSeen)));
        if (!unchanged) Configure(b);
        if (dt > 0.0f) ApplyForces(b, dt);
    }

    void Configure(Rigidbody& b) {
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
                rb.activate(true);
            }
            world().updateSingleAabb(&rb);
            s.teleport = false;
            s.chain.Set(&tr, nullptr);
        }
    }

    // Everything the game changed since the last step, into Bullet; with dt > 0 (a step) forces too.
    void SyncWorld(float dt = 0.0f) {
        if (refilterAll) Refilter();
        SyncColliders();
        attachmentsDirty = false;
        for (BodyState* b : bodyStates) SyncBody(*b, dt);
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
        Transform& tr = b.gameObject().transform();
        Vector3 p;
        Quaternion q;
        BodyObjectPose(s, p, q);
        if (s.movePosition) p = *s.movePosition;
        if (s.moveRotation) q = *s.moveRotation;
        s.movePosition.reset();
        s.moveRotation.reset();
        s.hasMove = false;
        btTransform pose(ToBt(q), ToBt(p + q * s.com));
        // A kinematic body sweeps to its target: Bullet takes its velocity from the move.
        rb.setCenterOfMassTransform(pose);
        if (!s.appliedKinematic) rb.activate(true);
        world().updateSingleAabb(&rb);
        (void)dt;
        tr.SetPositionAndRotation(p, q);
        s.chain.Refresh();
    }

    void ApplyForces(Rigidbody& body, float dt) {
        BodyState& s = body.state();
        btRigidBody& rb = *s.rb;
        if (!s.inWorld) return;
        if (s.hasMove) MoveBody(body, dt);
        if (s.appliedKinematic) {
            s.ClearForces();
            s.activeBeforeStep = true;
            s.velocityBeforeStep = FromBt(rb.getLinearVelocity());
            return;
        }
        if (!rb.isActive()) {
            if (!s.hasForces) {
                s.activeBeforeStep = false;
                s.velocityBeforeStep = Vector3::zero();
                return;
            }
            rb.activate(true);
        }
        const float mass = std::max(body.mass, 1e-7f);
        const float invMass = 1.0f / mass;
        Vector3 v = FromBt(rb.getLinearVelocity());
        Vector3 w = FromBt(rb.getAngularVelocity());
        if (body.useGravity) v += GetSettings().gravity * dt;
        if (s.hasForces) {
            v += (s.force * invMass + s.acceleration) * dt + s.impulse * invMass + s.velocityChange;
            const btVector3 angular = ToBt(s.torque * dt + s.angularImpulse);
            w += FromBt(rb.getInvInertiaTensorWorld() * angular);
            w += s.angularAcceleration * dt + s.angularVelocityChange;
            s.ClearForces();
        }
        v = v / (1.0f + body.drag * dt);
        w = w / (1.0f + body.angularDrag * dt);
        v = Vector3::Scale(v, FromBt(rb.getLinearFactor()));
        w = Vector3::Scale(w, FromBt(rb.getAngularFactor()));
        const float maxW = std::max(body.maxAngularVelocity, 0.0f);
        if (w.sqrMagnitude() > maxW * maxW) w = w.normalized() * maxW;
        rb.setLinearVelocity(ToBt(v));
        rb.setAngularVelocity(ToBt(w));
        s.velocityBeforeStep = v;
        s.activeBeforeStep = true;
    }

    void WriteBack() {
        for (BodyState* body : bodyStates) {
            BodyState& s = *body;
            if (!s.inWorld || s.appliedKinematic) continue;
            if (!s.activeBeforeStep && !s.rb->isActive()) continue;
            Vector3 p;
            Quaternion q;
            BodyObjectPose(s, p, q);
            Transform& tr = *s.transform;
            tr.SetPositionAndRotation(p, q);
            s.chain.Refresh();
        }
    }

    // ---- pairs ----

    // Whether a side moves this step: its own object for a body, the body's for a trigger on one.
    static bool ProxyAwake(const Proxy& p, const btCollisionObject* object) {
        switch (p.kind) {
            case ProxyKind::Body: return object->isActive();
            case ProxyKind::Controller: return true;
            case ProxyKind::Trigger: return p.body && p.body->state().body->isActive();
            case ProxyKind::Static: return false;
        }
        return false;
    }

    // A pair of two one-collider objects: only what the objects themselves hold is read here; the
    // colliders and bodies are looked up later for the pairs that need them.
    void AddPair(const btCollisionObject& o0, const btCollisionObject& o1, std::uint32_t s0, std::uint32_t s1,
                 const btPersistentManifold& m, int points) {
        const Proxy* p0 = ProxyOf(&o0);
        const Proxy* p1 = ProxyOf(&o1);
        const bool swap = s0 > s1;
        PairRecord& r = gathered.emplace_back();
        r.key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
        r.pa = swap ? p1 : p0;
        r.pb = swap ? p0 : p1;
        r.manifold = &m;
        r.count = static_cast<std::uint16_t>(points);
        const int k0 = o0.getUserIndex2(), k1 = o1.getUserIndex2();
        r.kind = (k0 == kTriggerTag || k1 == kTriggerTag) ? 1 : 0;
        r.swapped = swap;
        r.awake = TagAwake(k0, o0, *p0) || TagAwake(k1, o1, *p1);
    }

    // A part of a compound body: resolved at once.
    void AddRun(Collider* c0, Collider* c1, const Proxy& p0, const Proxy& p1, const btCollisionObject& o0,
                const btCollisionObject& o1, const btPersistentManifold& m, int first, int count) {
        if (!c0 || !c1 || c0 == c1) return;
        const std::uint32_t s0 = c0->state().serial, s1 = c1->state().serial;
        const bool swap = s0 > s1;
        PairRecord& r = gathered.emplace_back();
        r.key = swap ? (std::uint64_t(s1) << 32 | s0) : (std::uint64_t(s0) << 32 | s1);
        r.a = swap ? c1 : c0;
        r.b = swap ? c0 : c1;
        r.ra = swap ? p1.body : p0.body;
        r.rb = swap ? p0.body : p1.body;
        r.resolved = true;
        r.manifold = &m;
        r.first = static_cast<std::uint16_t>(first);
        r.count = static_cast<std::uint16_t>(count);
        r.kind = (p0.kind == ProxyKind::Trigger || p1.kind == ProxyKind::Trigger) ? 1 : 0;
        r.swapped = swap;
        r.awake = ProxyAwake(p0, &o0) || ProxyAwake(p1, &o1);
    }

    static bool TagAwake(int tag, const btCollisionObject& o, const Proxy& p) {
        if (tag == kBodyTag) return o.isActive();
        if (tag == kControllerTag) return true;
        if (tag == kTriggerTag) return p.body && p.body->state().rb->isActive();
        return false;
    }

    static void Resolve(PairRecord& r) {
        if (r.resolved) return;
        r.a = r.pa->collider;
        r.b = r.pb->collider;
        r.ra = r.pa->body;
        r.rb = r.pb->body;
        r.resolved = true;
    }

    void CollectPairs() {
        gathered.clear();
        btDispatcher& d = *world().getDispatcher();
        const int n = d.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
            const int points = m.getNumContacts();
            if (points == 0) continue;
            const btCollisionObject& o0 = *m.getBody0();
            const btCollisionObject& o1 = *m.getBody1();
            const int s0 = o0.getUserIndex(), s1 = o1.getUserIndex();
            if (s0 > 0 && s1 > 0) {
                if (s0 != s1) AddPair(o0, o1, static_cast<std::uint32_t>(s0), static_cast<std::uint32_t>(s1), m, points);
                continue;
            }
            const Proxy* p0 = ProxyOf(&o0);
            const Proxy* p1 = ProxyOf(&o1);
            if (!p0 || !p1) continue;
            // A compound body: each point names the part it touched.
            int runStart = 0;
            Collider* run0 = nullptr;
            Collider* run1 = nullptr;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m.getContactPoint(j);
                Collider* c0 = PartOf(*p0, pt.m_partId0, pt.m_index0);
                Collider* c1 = PartOf(*p1, pt.m_partId1, pt.m_index1);
                if (j > 0 && (c0 != run0 || c1 != run1)) {
                    AddRun(run0, run1, *p0, *p1, o0, o1, m, runStart, j - runStart);
                    runStart = j;
                }
                run0 = c0;
                run1 = c1;
            }
            AddRun(run0, run1, *p0, *p1, o0, o1, m, runStart, points - runStart);
        }
        // Manifolds mostly keep their order from step to step: then last step's sort still holds.
        bool sameAsLast = gatheredKeys.size() == gathered.size();
        for (std::size_t i = 0; sameAsLast && i < gathered.size(); ++i) sameAsLast = gatheredKeys[i] == gathered[i].key;
        if (!sameAsLast) {
            gatheredKeys.clear();
            order.clear();
            for (std::uint32_t i = 0; i < gathered.size(); ++i) {
                gatheredKeys.push_back(gathered[i].key);
                order.push_back({gathered[i].key, i});
            }
            auto byKey = [](const SortEntry& x, const SortEntry& y) {
                return x.key != y.key ? x.key < y.key : x.index < y.index;
            };
            std::sort(order.begin(), order.end(), byKey);
        }
        collected.clear();
        for (const SortEntry& e : order) {
            const PairRecord& r = gathered[e.index];
            if (!collected.empty() && collected.back().key == r.key) {
                collected.back().awake = collected.back().awake || r.awake;
                continue;
            }
            collected.push_back(r);
        }
    }

    // Exits index `pairs` (the last step), enters and stays index `collected` (this step). A pair
    // whose kind changed (a trigger flag flipped) ends as one kind and begins as the other.
    void Diff() {
        exits.clear();
        enters.clear();
        stays.clear();
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < collected.size()) {
            if (j == collected.size() || (i < pairs.size() && pairs[i].key < collected[j].key)) {
                exits.push_back(static_cast<std::uint32_t>(i++));
            } else if (i == pairs.size() || collected[j].key < pairs[i].key) {
                enters.push_back(static_cast<std::uint32_t>(j++));
            } else {
                PairRecord& now = collected[j];
                if (pairs[i].kind != now.kind) {
                    exits.push_back(static_cast<std::uint32_t>(i));
                    enters.push_back(static_cast<std::uint32_t>(j));
                } else if (now.awake) {
                    stays.push_back(static_cast<std::uint32_t>(j));
                } else if (!now.resolved) {
                    // Sleeping pairs stay quiet, as in the original engine, and keep who they are.
                    now.a = pairs[i].a;
                    now.b = pairs[i].b;
                    now.ra = pairs[i].ra;
                    now.rb = pairs[i].rb;
                    now.resolved = true;
                }
                ++i;
                ++j;
            }
        }
    }

    // Copies the points of the contacts about to be reported: callbacks may free manifolds.
    void CopyContacts(const std::vector<std::uint32_t>& which) {
        for (std::uint32_t j : which) {
            PairRecord& r = collected[j];
            Resolve(r);
            r.contactBegin = static_cast<std::uint32_t>(contacts.size());
            if (r.kind == 1) continue;
            for (int k = r.first; k < r.first + r.count; ++k) {
                const btManifoldPoint& pt = r.manifold->getContactPoint(k);
                Vector3 normal = FromBt(pt.m_normalWorldOnB);  // towards the manifold's first body
                if (r.swapped) normal = -normal;
                contacts.push_back(
                    {FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal, pt.getDistance()});
            }
        }
    }

    // ---- dispatch ----

    template <class Fn>
    static void DeliverTo(GameObject& go, Fn& fn) {
        if (go.IsPendingDestroy() || !go.activeInHierarchy()) return;
        const auto& components = go.components();
        for (std::size_t i = 1; i < components.size(); ++i) {  // 0 is the transform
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

    // The physics components hear nothing: an object with only those needs no Collision built.
    static bool Listens(const GameObject& go) {
        if (go.IsPendingDestroy() || !go.activeInHierarchy()) return false;
        const auto& components = go.components();
        for (std::size_t i = 1; i < components.size(); ++i)
            if (!IsPhysicsComponent(*components[i])) return true;
        return false;
    }
    static bool Listens(const Collider& c, const Rigidbody* body) {
        return Listens(c.gameObject()) || (body && &body->gameObject() != &c.gameObject() && Listens(body->gameObject()));
    }

    Collision& TakeScratch() {
        if (scratchDepth >= scratch.size()) scratch.emplace_back();
        return scratch[scratchDepth++];
    }

    static Vector3 VelocityOf(const Rigidbody* b) { return b ? b->state().velocityBeforeStep : Vector3::zero(); }

    void FillCollision(Collision& col, Collider& self, Collider& other, Rigidbody* otherBody, Vector3 relative,
                       std::uint32_t begin, std::uint32_t count, float sign) {
        col.collider_ = Ref<Collider>(&other);
        col.rigidbody_ = Ref<Rigidbody>(otherBody);
        col.relativeVelocity = relative;
        col.contacts.clear();
        for (std::uint32_t k = begin; k < begin + count; ++k) {
            const RawContact& rc = contacts[k];
            col.contacts.push_back({rc.point, rc.normal * sign, rc.separation, &self, &other});
        }
    }

    void Dispatch(const PairRecord& r, EventType type) {
        if (r.dead) return;
        Collider& a = *r.a;
        Collider& b = *r.b;
        if (r.kind == 1) {
            auto call = [type](Collider& other) {
                return [type, &other](Component& comp) {
                    if (type == EventType::Enter) comp.OnTriggerEnter(other);
                    else if (type == EventType::Stay) comp.OnTriggerStay(other);
                    else comp.OnTriggerExit(other);
                };
            };
            Deliver(a, r.ra, call(b));
            if (!r.dead) Deliver(b, r.rb, call(a));
            return;
        }
        const std::uint32_t count = type == EventType::Exit ? 0 : r.count;
        const Vector3 va = VelocityOf(r.ra), vb = VelocityOf(r.rb);
        Collision& col = TakeScratch();
        auto send = [type, &col](Component& comp) {
            if (type == EventType::Enter) comp.OnCollisionEnter(col);
            else if (type == EventType::Stay) comp.OnCollisionStay(col);
            else comp.OnCollisionExit(col);
        };
        if (Listens(a, r.ra)) {
            FillCollision(col, a, b, r.rb, vb - va, r.contactBegin, count, 1.0f);
            Deliver(a, r.ra, send);
        }
        if (!r.dead && Listens(b, r.rb)) {
            FillCollision(col, b, a, r.ra, va - vb, r.contactBegin, count, -1.0f);
            Deliver(b, r.rb, send);
        }
        col.collider_.Reset();
        col.rigidbody_.Reset();
        --scratchDepth;
    }

    void Step(float dt) {
        SyncWorld(dt);
        world().stepSimulation(dt, 0, dt);
        WriteBack();
        CollectPairs();
        Diff();
        contacts.clear();
        CopyContacts(enters);
        CopyContacts(stays);
        // From here `pairs` is this step's; the last step's stay in `collected` for the exits.
        std::swap(pairs, collected);
        dispatching = true;
        for (std::uint32_t i : exits) Dispatch(collected[i], EventType::Exit);
        for (std::uint32_t j : enters) Dispatch(pairs[j], EventType::Enter);
        for (std::uint32_t j : stays) Dispatch(pairs[j], EventType::Stay);
        dispatching = false;
        for (PairRecord& r : pairs) {
            r.manifold = nullptr;
            r.pa = r.pb = nullptr;
        }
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

    // Scrubs a collider or body about to be freed out of every pair list.
    void Forget(std::uint32_t serial) {
        for (auto* list : {&pairs, &collected})
            for (PairRecord& r : *list)
                if (Involves(r, serial)) {
                    r.dead = true;
                    if (list == &pairs) deadPairs = true;
                }
        if (!dispatching && deadPairs) EraseDeadPairs();
    }

    void ForgetBody(const Rigidbody& body) {
        for (auto* list : {&pairs, &collected})
            for (PairRecord& r : *list) {
                if (r.ra == &body) r.ra = nullptr;
                if (r.rb == &body) r.rb = nullptr;
            }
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
            Recheck(*c);
        }
        pairs.clear();
        collected.clear();
        w = std::make_unique<World>();
    }
};

// ---------------------------------------------------------------------------------------------

namespace {
CalculateCombinedCallback gBulletFriction = nullptr;
CalculateCombinedCallback gBulletBounce = nullptr;
}  // namespace

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
    assert(!gCurrent && "one physics system at a time");
    gCurrent = this;
    FindPhysicsTypes();
    // Bullet's combining rules are process-wide: ours while we run, its own again after.
    gBulletFriction = gCalculateCombinedFrictionCallback;
    gBulletBounce = gCalculateCombinedRestitutionCallback;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedBounce;
}

PhysicsSystem::~PhysicsSystem() {
    impl_.reset();
    gCalculateCombinedFrictionCallback = gBulletFriction;
    gCalculateCombinedRestitutionCallback = gBulletBounce;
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
void PhysicsSystem::BodyDestroyed(Rigidbody& body) {
    impl_->Remove(body);
    impl_->ForgetBody(body);
}
void PhysicsSystem::RefilterAll() { impl_->refilterAll = true; }

}  // namespace vuvad
