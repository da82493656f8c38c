#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"

namespace vuvad {

namespace physics_detail {
struct ColliderState;
struct ShapeHolder;
}  // namespace physics_detail

class Collider;

// A field the collider's shape is made from. Assigning it tells physics, so that only edited
// colliders are looked at before a step; it reads as the value it holds. There is no access to
// the value in place: assign a whole new value.
template <class T>
class ShapeField {
public:
    ShapeField(Collider& owner, T value) : owner_(owner), value_(std::move(value)) {}
    ShapeField(const ShapeField&) = delete;
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    ShapeField& operator=(T value);
    ShapeField& operator=(const ShapeField& other) { return *this = other.value_; }

private:
    Collider& owner_;
    T value_;
};

template <class T>
struct FieldCodec<ShapeField<T>> {
    static const char* Name() { return FieldCodec<T>::Name(); }
    static void Read(const Json& j, ShapeField<T>& out, LoadContext& ctx) {
        T value = out.get();
        FieldCodec<T>::Read(j, value, ctx);
        out = std::move(value);
    }
};

// What a collider's shape depends on: a look at the collider rebuilds the shape when it differs.
struct ColliderShapeKey {
    float values[8] = {};
    const void* data = nullptr;
    std::size_t dataSize = 0;
    bool operator==(const ColliderShapeKey&) const = default;
};
// Puts a centre offset into the last three values.
void WriteCenter(ColliderShapeKey& key, Vector3 center);

// A collision volume. Solid colliders under a rigid body move with it; the others are static.
// A trigger reports overlaps instead of colliding.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Null for the default surface (friction 0.6, no bounce). Read whenever contacts are made, so
    // assigning it takes effect at once.
    std::shared_ptr<PhysicMaterial> material;

    // The rigid body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    Bounds bounds() const;
    // The point of the collider nearest to `position` (the position itself when inside).
    virtual Vector3 ClosestPoint(Vector3 position) const;

    void OnDestroy() override;
    static void Describe(TypeBuilder<Collider>& t);

    // Engine side (the physics system and queries).
    physics_detail::ColliderState& state() const { return *state_; }
    // The shape's centre in the collider's own space, before scale.
    virtual Vector3 localCenter() const = 0;
    virtual void WriteShapeKey(ColliderShapeKey& key) const = 0;
    // A shape field or the trigger flag changed: physics looks at the collider before its next step.
    void ShapeEdited();
    // Builds the shape in the collider's frame, scaled by `scale`; `convexOnly` when it must be
    // convex (on a rigid body or a trigger).
    virtual void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const = 0;
    // Volume with scale, for the automatic centre of mass and inertia.
    virtual float Volume(Vector3 scale) const = 0;
    virtual bool isController() const { return false; }

    // World pose of the collider's frame: its centre and its object's rotation.
    Vector3 worldCenter() const;

protected:
    Collider();
    void OnEffectiveEnabledChanged(bool nowEnabled) override;
    void OnLayerChanged() override { ShapeEdited(); }

private:
    ShapeField<bool> isTrigger_{*this, false};
    std::unique_ptr<physics_detail::ColliderState> state_;
};
VUVAD_TYPE(Collider, "Collider");

template <class T>
ShapeField<T>& ShapeField<T>::operator=(T value) {
    value_ = std::move(value);
    owner_.ShapeEdited();
    return *this;
}

class SphereCollider final : public Collider {
public:
    ShapeField<float> radius{*this, 0.5f};
    ShapeField<Vector3> center{*this, Vector3()};

    Vector3 ClosestPoint(Vector3 position) const override;
    Vector3 localCenter() const override { return center; }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;
    // The radius after the object's scale: the largest axis scales it.
    float worldRadius() const;

    static void Describe(TypeBuilder<SphereCollider>& t);
};
VUVAD_TYPE(SphereCollider, "SphereCollider");

class BoxCollider final : public Collider {
public:
    ShapeField<Vector3> size{*this, Vector3::one()};
    ShapeField<Vector3> center{*this, Vector3()};

    Vector3 ClosestPoint(Vector3 position) const override;
    Vector3 localCenter() const override { return center; }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;

    static void Describe(TypeBuilder<BoxCollider>& t);
};
VUVAD_TYPE(BoxCollider, "BoxCollider");

// A capsule along the local x (direction 0), y (1) or z (2) axis; height counts the end caps.
class CapsuleCollider final : public Collider {
public:
    ShapeField<float> radius{*this, 0.5f};
    ShapeField<float> height{*this, 2.0f};
    ShapeField<int> direction{*this, 1};
    ShapeField<Vector3> center{*this, Vector3()};

    Vector3 ClosestPoint(Vector3 position) const override;
    Vector3 localCenter() const override { return center; }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;
    // The end points of the core segment and the radius, in world space.
    void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;

    static void Describe(TypeBuilder<CapsuleCollider>& t);
};
VUVAD_TYPE(CapsuleCollider, "CapsuleCollider");

// A mesh: either a built-in one by name ("box"/"cube", "plane" (10 x 10 in x-z), "quad" (1 x 1 in
// x-y)) or vertices with triangles (three indices each). A concave mesh collides only as a static
// collider; on a rigid body or as a trigger its convex hull is used.
class MeshCollider final : public Collider {
public:
    ShapeField<std::string> mesh{*this, std::string()};
    ShapeField<std::vector<Vector3>> vertices{*this, std::vector<Vector3>()};
    ShapeField<std::vector<int>> triangles{*this, std::vector<int>()};
    ShapeField<bool> convex{*this, false};

    Vector3 localCenter() const override { return Vector3::zero(); }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;

    static void Describe(TypeBuilder<MeshCollider>& t);
};
VUVAD_TYPE(MeshCollider, "MeshCollider");

}  // namespace vuvad
