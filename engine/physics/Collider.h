#pragma once
#include <cstdint>
#include <memory>
#include <string>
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

// What a collider's shape depends on, compared every step to notice edits of its public fields.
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
    void SetTrigger(bool trigger) { isTrigger_ = trigger; }
    // Null for the default surface (friction 0.6, no bounce).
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
    // The public fields the shape is made from, as one run of bytes, so that the per-step check
    // for edits is a plain compare; empty when the shape depends on more (meshes).
    struct FieldBytes {
        const void* data = nullptr;
        std::size_t size = 0;
    };
    virtual FieldBytes shapeFields() const { return {}; }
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
    // From the first shape field to the end of the last (declared next to each other).
    template <class First, class Last>
    static FieldBytes Span(const First* first, const Last* last) {
        auto begin = reinterpret_cast<const char*>(first);
        return {begin, static_cast<std::size_t>(reinterpret_cast<const char*>(last + 1) - begin)};
    }

private:
    bool isTrigger_ = false;
    std::unique_ptr<physics_detail::ColliderState> state_;
};
VUVAD_TYPE(Collider, "Collider");

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    Vector3 center;

    Vector3 ClosestPoint(Vector3 position) const override;
    Vector3 localCenter() const override { return center; }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;
    FieldBytes shapeFields() const override { return Span(&radius, &center); }
    // The radius after the object's scale: the largest axis scales it.
    float worldRadius() const;

    static void Describe(TypeBuilder<SphereCollider>& t);
};
VUVAD_TYPE(SphereCollider, "SphereCollider");

class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::one();
    Vector3 center;

    Vector3 ClosestPoint(Vector3 position) const override;
    Vector3 localCenter() const override { return center; }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;
    FieldBytes shapeFields() const override { return Span(&size, &center); }

    static void Describe(TypeBuilder<BoxCollider>& t);
};
VUVAD_TYPE(BoxCollider, "BoxCollider");

// A capsule along the local x (direction 0), y (1) or z (2) axis; height counts the end caps.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    Vector3 center;

    Vector3 ClosestPoint(Vector3 position) const override;
    Vector3 localCenter() const override { return center; }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;
    FieldBytes shapeFields() const override { return Span(&radius, &center); }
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
    std::string mesh;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    bool convex = false;

    Vector3 localCenter() const override { return Vector3::zero(); }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;

    static void Describe(TypeBuilder<MeshCollider>& t);
};
VUVAD_TYPE(MeshCollider, "MeshCollider");

}  // namespace vuvad
