/*
 * Steers a running ball with one finger and switches it between running, hanging under a pole,
 * jumping, stretching and falling. Flags shared by the methods select the move: triggers and scene
 * events set them, and the physics step reads them in a fixed order. Delayed moves run as routines
 * that check the state again after each wait that precedes a change to the body.
 */
#include "game/merge/QuillonPlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/LeanTouch.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/merge/FingerSteering.h"
#include "game/merge/QuillonPlayerCameraTargetPoint.h"

namespace Quillon::Player {

using namespace vuvad;

void PlayerController::Awake() {
    _camera = Camera::main();
    // Running is on from the start; a touch steers the ball but is not needed to set it going.
    AllowForwardMoment = true;
    if (ChildCollider) ChildCollider->material.reset();
    if (!RigidBody) RigidBody = GetComponent<Rigidbody>();
}

void PlayerController::OnEnable() { GameData::MyScripts::ListenToFingers(*this); }

void PlayerController::OnDisable() {
    GameData::MyScripts::StopListeningToFingers(this);
    _currentFinger = nullptr;
}

void PlayerController::FingerDown(LeanFinger& finger) {
    // Set before the check below, so a second finger counts as well.
    _isGameOn = true;
    if (_currentFinger) return;
    _currentFinger = &finger;
    _startX = transform().position().x;
}

void PlayerController::FingerUp(LeanFinger& finger) {
    if (_currentFinger == &finger) _currentFinger = nullptr;
}

void PlayerController::Damp() {
    // A step of 0.02 s gives 0.02 x 5 = 0.1, which takes a tenth off the velocity. The clamp stops
    // a long step from going past zero and reversing the ball. Callers check RigidBody first.
    const float f = Mathf::Clamp01(Time::deltaTime() * kAirDamping);
    RigidBody->SetVelocity(Vector3::Lerp(RigidBody->velocity(), Vector3::zero(), f));
}

void PlayerController::FixedUpdate() {
    if (!RigidBody) return;
    if (AllowForwardMoment) {
        velocity = Vector3::forward() * fwdSpeed;
        if (_currentFinger) {
            if (!_camera) _camera = Camera::main();
            velocity += GameData::MyScripts::SteerTowardsFinger(*_currentFinger, _camera.get(), kFingerDistance, true,
                                                               fingerSensitivity, _startX, Ypos, roadWidth, moveSpeed,
                                                               transform().position(), delta, newX);
        }
        // Only x and z are replaced; the vertical speed stays with the physics.
        RigidBody->SetVelocity(Vector3(velocity.x, RigidBody->velocity().y, velocity.z));
        Vector3 p = transform().position();
        const float half = roadWidth / 2.0f;
        if (p.x < -half || p.x > half) {
            p.x = Mathf::Clamp(p.x, -half, half);
            transform().SetPosition(p);
        }
        // Damping must follow the assignment above, which would otherwise overwrite its effect on
        // x and z.
        if (!IsGrounded) Damp();
    }
    // The downward push repeats in each physics step while these flags hold, and the damping
    // before it keeps the speed from building up freely.
    if (UnderPole && !AllowForwardMoment && !useJump && !StartStreching) {
        Damp();
        RigidBody->AddForce(Vector3::down() * kPoleImpulse, ForceMode::Impulse);
    }
    // Clearing useJump makes this a single action. Without a JumpTarget the flag stays set and
    // keeps the pole branch above from running.
    if (useJump && JumpTarget) {
        RigidBody->isKinematic = true;
        RigidBody->Sleep();
        RigidBody->SetVelocity(Vector3::zero());
        useJump = false;
        if (ChildCollider) ChildCollider->material = NoFriction;
    }
    if (StartStreching && StrechingPt) {
        const Vector3 q = StrechingPt->position() + StrechOffset;
        // StrechValue is a distance per physics step: at 0.1 a gap of 1 closes in about ten steps,
        // without overshooting.
        transform().SetPosition(Vector3::MoveTowards(transform().position(), q, StrechValue));
        RigidBody->SetFreezeRotation(false);
    }
}

// Enter and stay events both come here. When the ball leaves one ground piece while touching
// another, the exit clears IsGrounded and the next stay event sets it again.
void PlayerController::InTrigger(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("Ground")) {
        IsGrounded = true;
        OutOfEnv = false;
    } else if (o.CompareTag("Env") && !IsPlayFall) {
        // Touching the course again resumes the run, but not once a fall has begun: IsPlayFall
        // then keeps the ball from running on.
        OutOfEnv = false;
        AllowForwardMoment = true;
    }
}

void PlayerController::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Ground")) IsGrounded = false;
}

void PlayerController::OffRigidBody() { StartRoutine(OffRigidBodyRoutine()); }

Routine PlayerController::OffRigidBodyRoutine() {
    if (RigidBody) RigidBody->isKinematic = false;
    co_await WaitForEndOfFrame();
    // The body may have gone during the wait, so the reference is tested again.
    if (!RigidBody) co_return;
    // Freezing x and z makes the impulse lift the ball straight up. The |= keeps constraints that
    // were already set.
    RigidBody->constraints |= RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    RigidBody->AddForce(Vector3::up() * upForece, ForceMode::Impulse);
}

void PlayerController::UnFreezeRigidBody() {
    if (!RigidBody) return;
    RigidBody->Sleep();
    RigidBody->SetVelocity(Vector3::zero());
    // Lifts the z freeze alone; the x freeze from OffRigidBodyRoutine stays.
    RigidBody->constraints &= ~RigidbodyConstraints::FreezePositionZ;
}

void PlayerController::PlayerOut(Transform* /*point*/) { StartRoutine(PlayerOutRoutine()); }

Routine PlayerController::PlayerOutRoutine() {
    co_await WaitForSeconds(0.21f);
    // The wait gives the triggers time to report ground or course again, and either report calls
    // the fall off.
    if (IsGrounded || !OutOfEnv || !RigidBody) co_return;
    // Running must stop before the push, or the next physics step would set the forward speed
    // again.
    AllowForwardMoment = false;
    IsPlayFall = true;
    RigidBody->SetVelocity(Vector3(0.0f, -1.0f, 0.0f));
    RigidBody->AddForce(Vector3::down() * kFallImpulse, ForceMode::Impulse);
    co_await WaitForSeconds(0.51f);
    Log::Info("In Water");
}

void PlayerController::ReSizeMainCollider(float value) {
    // The radius is slightly larger than asked for: 0.5 becomes 0.55. Nothing happens without a
    // sphere collider on this object.
    if (auto* sphere = GetComponent<SphereCollider>()) sphere->radius = value + 0.05f;
}

// These three adapt scene events, which pass an object, to the code that works with transforms. A
// null object clears the target.
void PlayerController::SetJumpObject(GameObject* point) { JumpTarget = point ? &point->transform() : nullptr; }
void PlayerController::SetStrechObject(GameObject* point) { StrechingPt = point ? &point->transform() : nullptr; }
void PlayerController::PlayerOutObject(GameObject* point) { PlayerOut(point ? &point->transform() : nullptr); }

void PlayerController::Describe(TypeBuilder<PlayerController>& t) {
    // The operation names SetJumpTraget, SetStrechTraget and PlayerOut lead to the versions that
    // take a GameObject, not to the public methods of the same names.
    t.Field("playerCameraTargetPoint", &PlayerController::playerCameraTargetPoint)
        .Field("ChildCollider", &PlayerController::ChildCollider)
        .Field("RigidBody", &PlayerController::RigidBody)
        .Field("fwdSpeed", &PlayerController::fwdSpeed)
        .Field("fingerSensitivity", &PlayerController::fingerSensitivity)
        .Field("moveSpeed", &PlayerController::moveSpeed)
        .Field("roadWidth", &PlayerController::roadWidth)
        .Field("Ypos", &PlayerController::Ypos)
        .Field("NoFriction", &PlayerController::NoFriction)
        .Field("useJump", &PlayerController::useJump)
        .Field("UnderPole", &PlayerController::UnderPole)
        .Field("StartStreching", &PlayerController::StartStreching)
        .Field("OutOfEnv", &PlayerController::OutOfEnv)
        .Field("JumpTarget", &PlayerController::JumpTarget)
        .Field("StrechingPt", &PlayerController::StrechingPt)
        .Field("upForece", &PlayerController::upForece)
        .Field("StrechValue", &PlayerController::StrechValue)
        .Field("Offset", &PlayerController::Offset)
        .Field("StrechOffset", &PlayerController::StrechOffset)
        .Field("GoundLayer", &PlayerController::GoundLayer)
        .Operation("SetJumpTraget", &PlayerController::SetJumpObject)
        .Operation("SetStrechTraget", &PlayerController::SetStrechObject)
        .Operation("OffRigidBody", &PlayerController::OffRigidBody)
        .Operation("UnFreezeRigidBody", &PlayerController::UnFreezeRigidBody)
        .Operation("PlayerOut", &PlayerController::PlayerOutObject)
        .Operation("ReSizeMainCollider", &PlayerController::ReSizeMainCollider)
        .Operation("SetBounceMat", &PlayerController::SetBounceMat);
}

}  // namespace Quillon::Player
