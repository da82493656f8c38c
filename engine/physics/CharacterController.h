#pragma once
#include "engine/physics/Collider.h"

namespace vuvad {

// A walker's upright capsule, moved only by Move: it slides along what it meets, climbs steps up
// to stepOffset and slopes up to slopeLimit, and is never pushed by the simulation. Rigid bodies
// collide with it as with a kinematic body; triggers see it as a rigid body.
class CharacterController final : public Collider {
public:
    ShapeField<float> radius{*this, 0.5f};
    ShapeField<float> height{*this, 2.0f};
    ShapeField<Vector3> center{*this, Vector3()};
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Moves by `motion` (world units) at once, stopping at and sliding along solid colliders.
    CollisionFlags Move(Vector3 motion);
    // Ground was touched below during the last Move.
    bool isGrounded() const { return HasAny(collisionFlags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // Actual displacement of the last Move divided by the frame time.
    Vector3 velocity() const { return velocity_; }

    Vector3 localCenter() const override { return center; }
    void WriteShapeKey(ColliderShapeKey& key) const override;
    void BuildShape(physics_detail::ShapeHolder& out, Vector3 scale, bool convexOnly) const override;
    float Volume(Vector3 scale) const override;
    bool isController() const override { return true; }
    Vector3 ClosestPoint(Vector3 position) const override;

    static void Describe(TypeBuilder<CharacterController>& t);

private:
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vector3 velocity_;
};
VUVAD_TYPE(CharacterController, "CharacterController");

}  // namespace vuvad
