/*
 * Runs the ball forward at a constant speed and steers it sideways with one finger. Finger events
 * choose the current finger and record where the ball was when it landed; the physics step turns
 * both into a velocity, keeps the ball on the road and then lets the magnet work. The per-frame
 * update reads the resulting position and tells the camera target which side to drift to. startRun
 * gates the movement, while the trails follow the ball even before the run.
 */
#include "game/merge/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/LeanTouch.h"
#include "engine/math/NumberFormat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/merge/FingerSteering.h"
#include "game/merge/MagnetPowerUp.h"

namespace GameData::MyScripts {

using namespace vuvad;

void PlayerController::Awake() {
    _camera = Camera::main();
    if (ChildCollider) ChildCollider->material.reset();
    // A body assigned beforehand wins; the search on this object is the fallback.
    if (!RigidBody) RigidBody = GetComponent<Rigidbody>();
}

void PlayerController::OnEnable() { ListenToFingers(*this); }

void PlayerController::OnDisable() {
    StopListeningToFingers(this);
    // With listening stopped, the lift of this finger would go unnoticed, and a pointer left here
    // would make FingerDown refuse later fingers.
    _currentFinger = nullptr;
}

void PlayerController::FingerDown(LeanFinger& finger) {
    // The first finger keeps control until it lifts. One that lands before startRun is set is not
    // remembered, so it must land again to steer.
    if (!startRun || _currentFinger) return;
    _currentFinger = &finger;
    _startX = transform().position().x;
}

void PlayerController::FingerUp(LeanFinger& finger) {
    if (_currentFinger == &finger) _currentFinger = nullptr;
}

void PlayerController::FixedUpdate() {
    if (startRun && RigidBody) {
        // Rebuilt from scratch in each step, so steering does not add up from step to step.
        velocity = Vector3::forward() * fwdSpeed;
        if (_currentFinger) {
            if (!_camera) _camera = Camera::main();
            velocity += SteerTowardsFinger(*_currentFinger, _camera.get(), kFingerDistance, horizontalMovement,
                                           fingerSensitivity, _startX, Ypos, roadWidth, moveSpeed,
                                           transform().position(), delta, newX);
        }
        // The vertical speed is taken from the body, so gravity and slopes keep acting on it.
        RigidBody->SetVelocity(Vector3(velocity.x, RigidBody->velocity().y, velocity.z));
        rbPos = transform().position();
        const float half = roadWidth / 2.0f;
        // A roadWidth of 5 allows x from -2.5 to 2.5, so a ball at 2.7 is put back to 2.5. Inside
        // the band the position is left to the physics.
        if (rbPos.x < -half || rbPos.x > half) {
            rbPos.x = Mathf::Clamp(rbPos.x, -half, half);
            transform().SetPosition(rbPos);
        }
        if (magnetPowerUp) magnetPowerUp->AttractBallsByMagnet();
    }
    if (trails) trails->SetPosition(transform().position());
}

void PlayerController::Update() {
    // Between the two limits the target is told to stop leaning, which lets it return to the
    // middle.
    if (!startRun || !horizontalMovement || !playerCameraTargetPoint) return;
    const float x = transform().localPosition().x;
    if (x < minLimit) playerCameraTargetPoint->FollowtoXaxis(false);
    else if (x > maxLimit) playerCameraTargetPoint->FollowtoXaxis(true);
    else playerCameraTargetPoint->lerping = false;
}

void PlayerController::StartMagnetEffect() {
    if (!magnetPowerUp) return;
    magnetPowerUp->gameObject().SetActive(true);
    magnetPowerUp->ActivateMagnetEffect(true);
}

Transform* PlayerController::GetCameraTarget() {
    if (!playerCameraTargetPoint) return nullptr;
    // Asking for the target also moves it onto the ball, so the caller starts from the ball's
    // current position.
    playerCameraTargetPoint->transform().SetPosition(transform().position());
    return &playerCameraTargetPoint->transform();
}

void PlayerController::Show(const std::string& msg) {
    Log::Info(msg + "(" + FormatFloat(delta.x) + ", " + FormatFloat(delta.y) + ", " + FormatFloat(delta.z) + ")");
}

void PlayerController::Describe(TypeBuilder<PlayerController>& t) {
    t.Field("playerCameraTargetPoint", &PlayerController::playerCameraTargetPoint)
        .Field("ChildCollider", &PlayerController::ChildCollider)
        .Field("RigidBody", &PlayerController::RigidBody)
        .Field("magnetPowerUp", &PlayerController::magnetPowerUp)
        .Field("trails", &PlayerController::trails)
        .Field("fwdSpeed", &PlayerController::fwdSpeed)
        .Field("fingerSensitivity", &PlayerController::fingerSensitivity)
        .Field("moveSpeed", &PlayerController::moveSpeed)
        .Field("roadWidth", &PlayerController::roadWidth)
        .Field("Ypos", &PlayerController::Ypos)
        .Field("minLimit", &PlayerController::minLimit)
        .Field("maxLimit", &PlayerController::maxLimit)
        .Field("startRun", &PlayerController::startRun)
        .Field("horizontalMovement", &PlayerController::horizontalMovement)
        .Operation("StartMovement", &PlayerController::StartMovement)
        .Operation("StartMagnetEffect", &PlayerController::StartMagnetEffect)
        .Operation("Show", &PlayerController::Show);
}

}  // namespace GameData::MyScripts
