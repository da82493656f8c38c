#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

namespace vuvad {

class Rigidbody;
namespace physics_detail {
struct BodyState;
}

// The kinematic flag: assigning it takes effect at once (switching zeroes the velocities), so a
// body made kinematic, moved and made dynamic again within one frame ends up still.
class KinematicSwitch {
public:
    explicit KinematicSwitch(Rigidbody& owner) : owner_(owner) {}
    KinematicSwitch(const KinematicSwitch&) = delete;
    operator bool() const { return value_; }
    KinematicSwitch& operator=(bool kinematic);
    KinematicSwitch& operator=(const KinematicSwitch& other) { return *this = static_cast<bool>(other); }

private:
    friend class Rigidbody;
    Rigidbody& owner_;
    bool value_ = false;
};

template <>
struct FieldCodec<KinematicSwitch> {
    static const char* Name() { return "bool"; }
    static void Read(const Json& j, KinematicSwitch& out, LoadContext& ctx) {
        bool value = false;
        FieldCodec<bool>::Read(j, value, ctx);
        if (j.is_boolean()) out = value;
    }
};

// A simulated body. Colliders on its object and on its children (down to the next body) move
// with it. Forces and impulses collect until the next physics step and are cleared by it.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;         // v <- v / (1 + drag * dt) every step
    float angularDrag = 0.05f;
    bool useGravity = true;
    // A kinematic body sleeps in the steps it is not moved: the triggers and bodies it rests in
    // hear no stays from it until it moves again.
    KinematicSwitch isKinematic{*this};
    RigidbodyConstraints constraints = RigidbodyConstraints::None;  // world axes
    // How the body is drawn between fixed steps: where it is (None), blended from the pose before
    // the last step (Interpolate) or carried on along its velocity (Extrapolate). Drawing only: the
    // transform always holds the simulated pose.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    float maxAngularVelocity = 7.0f;  // radians per second
    float sleepThreshold = 0.005f;    // kinetic energy per unit mass below which the body may sleep
    // Local to the object's position and rotation (not scaled). Follows the colliders until set;
    // ResetCenterOfMass goes back to that.
    Vector3 centerOfMass;

    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(Vector3 angularVelocity);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    // Moves the body during the next step: a kinematic body sweeps there (pushing what it meets),
    // a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // The pose as the physics world has it.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Sleep stops the body (velocities zero) until something touches it or a force wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    bool freezeRotation() const { return HasAny(constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);
    void SetKinematic(bool kinematic);
    void ResetCenterOfMass();

    static void Describe(TypeBuilder<Rigidbody>& t);

    physics_detail::BodyState& state() const { return *state_; }

protected:
    void OnEffectiveEnabledChanged(bool nowEnabled) override;

private:
    void AddLinear(Vector3 amount, ForceMode mode);
    std::unique_ptr<physics_detail::BodyState> state_;
};
VUVAD_TYPE(Rigidbody, "Rigidbody");

}  // namespace vuvad
