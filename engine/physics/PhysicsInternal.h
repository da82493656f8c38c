#pragma once
// Engine-side state of the physics components. Only the physics library includes this.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Transform.h"

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad::physics_detail {

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

enum class ProxyKind : std::uint8_t { Static, Trigger, Body, Controller };

// What the pair filter and the material callbacks know of a Bullet object (its user pointer).
struct Proxy {
    ProxyKind kind = ProxyKind::Static;
    Collider* collider = nullptr;  // the one collider, or null for a body with several
    std::uint32_t serial = 0;      // of `collider`
    Rigidbody* body = nullptr;     // the body, or the body a trigger moves with
    std::uint32_t layerBits = 0;   // layers of the colliders in it
    bool hasBody = false;          // counts as a rigid body for trigger pairs
    bool dynamic = false;          // a body the solver moves
    // The collider whose material the object's surface is, read whenever contacts are made;
    // null for the default surface.
    const Collider* surface = nullptr;
};

inline Proxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

// A built shape and whatever it points into (triangle meshes keep their arrays here).
struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    void Reset() {
        shape.reset();
        meshArray.reset();
        meshVertices.clear();
        meshIndices.clear();
    }
};

enum class Placement : std::uint8_t { None, Standalone, Child };

struct ColliderState {
    std::uint32_t serial = 0;  // creation order: pairs sort by it
    int registryIndex = -1;
    Placement placement = Placement::None;
    Rigidbody* body = nullptr;  // while placed: the body it is part of or moves with
    Ref<Rigidbody> lastBody;    // the last body, still readable after removal
    ShapeHolder shape;
    bool shapeBuilt = false;
    bool shapeConvexOnly = false;
    ColliderShapeKey key;
    Vector3 scale = Vector3::one();
    std::unique_ptr<btCollisionObject> object;  // when standalone
    Proxy proxy;                                 // of `object`
    int layer = 0;
    bool trigger = false;
    std::uint64_t seenVersion = 0;  // standalone: hierarchy version; child: version up to the body
    bool needsCheck = true;
    bool carried = false;   // moved since with its body by physics, and nothing else: only its pose
    int pendingIndex = -1;  // in the sync's list of colliders to look at, or -1
    btTransform localPose = btTransform::getIdentity();  // child: relative to the body's object
    float volume = 0.0f;
};

struct BodyState {
    // Read every step: kept together at the front.
    btRigidBody* rb = nullptr;  // body.get()
    Rigidbody* owner = nullptr;
    Transform* transform = nullptr;  // the owner's
    float appliedMass = -1.0f;
    float appliedSleep = -1.0f;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    CollisionDetectionMode appliedCcd = CollisionDetectionMode::Discrete;
    int registryIndex = -1;
    Vector3 comFieldSeen;
    Vector3 velocityBeforeStep;
    // What was asked of the body since the last sync.
    bool moved = false;   // the game moved it or a parent since the last sync
    bool hasForces = false;
    bool hasMove = false;  // MovePosition or MoveRotation waits for the step
    bool shapeDirty = true;
    bool structureDirty = true;  // flags, kind or layers changed: re-add to the world
    bool teleport = true;
    bool inWorld = false;
    bool appliedKinematic = false;
    bool activeBeforeStep = false;
    bool direct = false;  // the one solid collider's shape is the body's shape
    bool autoCom = true;
    bool ridden = false;  // another body or a controller lies below it: its moves are news to them

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    Proxy proxy;
    std::vector<Collider*> solids;  // by serial
    std::vector<Collider*> attached;  // every collider placed with it: solids and riding triggers
    Vector3 com;                    // in the object's unscaled frame
    btVector3 inertia = btVector3(1, 1, 1);  // per unit mass, local

    Vector3 force, acceleration, impulse, velocityChange;
    Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;

    // Smoothed drawing: the mode in use and the pose after the last step we saw.
    RigidbodyInterpolation appliedInterpolation = RigidbodyInterpolation::None;
    Vector3 drawnPosition;
    Quaternion drawnRotation;
    std::uint64_t drawnVersion = 0;

    bool IsAsleep() const { return !appliedKinematic && !rb->isActive(); }
    bool Asked() const { return moved | hasForces | hasMove | shapeDirty | structureDirty | teleport; }
    void ClearForces() {
        force = acceleration = impulse = velocityChange = Vector3::zero();
        torque = angularAcceleration = angularImpulse = angularVelocityChange = Vector3::zero();
        hasForces = false;
    }
};

// Shared settings (gravity, layer matrix, ignored pairs), kept across scenes.
struct Settings {
    Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f);
    bool queriesHitTriggers = true;
    std::array<std::uint32_t, 32> layerMasks;  // bit b of entry a: layers a and b meet
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ignoredPairs;  // serials, sorted, low first
    Settings() { layerMasks.fill(0xffffffffu); }
};
Settings& GetSettings();

inline bool LayersMeet(std::uint32_t bitsA, std::uint32_t bitsB) {
    const auto& masks = GetSettings().layerMasks;
    for (std::uint32_t a = bitsA; a; a &= a - 1)
        if (masks[static_cast<std::size_t>(__builtin_ctz(a))] & bitsB) return true;
    return false;
}

bool PairIgnored(const Collider& a, const Collider& b);

// The shape of a body without colliders: it moves but meets nothing.
btCollisionShape& PlaceholderShape();

// The collider a contact or query result names: the object's own, or the part of a compound body.
Collider* PartOf(const Proxy& p, int partId, int index);

// The body's object pose in the world, from Bullet's centre-of-mass transform.
void BodyObjectPose(const BodyState& s, Vector3& position, Quaternion& rotation);

}  // namespace vuvad::physics_detail
