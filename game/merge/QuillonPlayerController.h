/*
 * Declares the flags, targets and tuning values through which scene events, trigger contacts and
 * finger input reach the physics step. Outside callers set a target and its flag, and the next
 * physics step acts on them. Some flags are also changed by the class itself, so a value set from
 * outside may not last.
 */
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"

namespace vuvad {
class Camera;
class GameObject;
class Collider;
class LeanFinger;
class Rigidbody;
}  // namespace vuvad

namespace Quillon::Player {

class PlayerCameraTargetPoint;

// A finger-steered runner with moves for course set pieces: a jump target, a stretch target, a pole
// and falling off the course into water. Scene events of the set pieces drive those moves.
class PlayerController : public vuvad::Behaviour {
public:
    static constexpr float kFingerDistance = 10.0f;
    // Share of the velocity removed per second of step time, before clamping to 1.
    static constexpr float kAirDamping = 5.0f;
    // Applied in each physics step under a pole, whereas the fall impulse below is given once per
    // fall.
    static constexpr float kPoleImpulse = 10.0f;
    static constexpr float kFallImpulse = 50.0f;

    vuvad::Ref<PlayerCameraTargetPoint> playerCameraTargetPoint;
    vuvad::Ref<vuvad::Collider> ChildCollider;
    vuvad::Ref<vuvad::Rigidbody> RigidBody;
    float fwdSpeed = 5.0f;
    float fingerSensitivity = 5.0f;
    float moveSpeed = 10.0f;
    // Full width: the ball's centre is held within half of it on either side of x = 0.
    float roadWidth = 5.0f;
    float Ypos = 5.0f;

    std::shared_ptr<vuvad::PhysicMaterial> NoFriction;
    // Follows contact with triggers tagged "Ground".
    bool IsGrounded = false;
    bool _isGameOn = false;
    // Awake turns this on whatever value was stored, a fall turns it off, and contact with "Env"
    // can turn it on again.
    bool AllowForwardMoment = false;
    // Request for one jump; the physics step clears it when it acts.
    bool useJump = false;
    bool UnderPole = false;
    bool StartStreching = false;
    bool IsPlayFall = false;
    // Set from outside the class. Contact with "Ground", or with "Env" before a fall, clears it
    // and so cancels a pending fall.
    bool OutOfEnv = false;
    vuvad::Ref<vuvad::Transform> JumpTarget;
    vuvad::Ref<vuvad::Transform> StrechingPt;
    float upForece = 2.0f;
    // Distance covered per physics step; at 0 the stretch does not move the ball.
    float StrechValue = 0.0f;
    vuvad::Vector3 Offset;
    vuvad::Vector3 StrechOffset;
    vuvad::LayerMask GoundLayer;

    // Working values.
    vuvad::Ref<vuvad::Camera> _camera;
    float _startX = 0.0f;
    // Not owned. Null while no finger steers, and reset on disable.
    vuvad::LeanFinger* _currentFinger = nullptr;
    vuvad::Vector3 velocity;
    vuvad::Vector3 delta;
    float newX = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(vuvad::Collider& other) override { InTrigger(other); }
    void OnTriggerStay(vuvad::Collider& other) override { InTrigger(other); }
    void OnTriggerExit(vuvad::Collider& other) override;

    void SetJumpTraget(vuvad::Transform* point) { JumpTarget = point; }
    void SetStrechTraget(vuvad::Transform* point) { StrechingPt = point; }
    void OffRigidBody();
    void UnFreezeRigidBody();
    // The point is not read; the call just starts the delayed fall check.
    void PlayerOut(vuvad::Transform* point);
    void ReSizeMainCollider(float value);
    void SetBounceMat() {}

    void FingerDown(vuvad::LeanFinger& finger);
    void FingerUp(vuvad::LeanFinger& finger);

    static void Describe(vuvad::TypeBuilder<PlayerController>& t);

private:
    void InTrigger(vuvad::Collider& other);
    void Damp();
    vuvad::Routine OffRigidBodyRoutine();
    vuvad::Routine PlayerOutRoutine();
    void SetJumpObject(vuvad::GameObject* point);
    void SetStrechObject(vuvad::GameObject* point);
    void PlayerOutObject(vuvad::GameObject* point);
};
VUVAD_TYPE(PlayerController, "Quillon.Player.PlayerController");

}  // namespace Quillon::Player
