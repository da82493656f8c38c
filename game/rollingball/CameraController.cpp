/*
 * Places the camera from three parts: a level unit direction away from the ball, a distance along
 * it and a height above. Follow updates the direction after the frame's other updates and Place
 * turns the parts into a position. The view changes run as routines that alter only height,
 * distance and lookAtOffset, so they show up through the next Place. Pausing the alignment freezes
 * the direction while the camera still travels with the ball; pausing the following stops Follow
 * from moving it at all.
 */
#include "game/rollingball/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace RollingBall::MyScripts {

using vuvad::Mathf::Clamp01;
using vuvad::Vector3;

void CameraController::Start() {
    if (ball) {
        _ballRigidbody = vuvad::Ref<vuvad::Rigidbody>(ball->gameObject().GetComponent<vuvad::Rigidbody>());
        // Starts directly behind the ball, so the first frames don't swing in from a zero
        // direction.
        _currentCameraDirection = (-ball->forward()).normalized();
    }
}

float CameraController::AlignmentRate(float speed) const {
    // With the default rates of 1 and 5, speed 5 gives 1 + 0.5 * 4 = 3; speeds of 10 and above
    // stay at 5.
    return minAlignmentSpeed + Clamp01(speed / 10.0f) * (maxAlignmentSpeed - minAlignmentSpeed);
}

void CameraController::LateUpdate() { Follow(vuvad::Time::deltaTime()); }

void CameraController::Follow(float dt) {
    if (!ball || !cameraTransform) {
        // Follow runs every frame, so the flag keeps the log to one warning.
        if (!warned_) vuvad::Log::Warning("CameraController: Ball or CameraTransform is not assigned!");
        warned_ = true;
        return;
    }
    if (pauseTheFollowing) return;
    const Vector3 velocity = _ballRigidbody ? _ballRigidbody->velocity() : Vector3::zero();
    const float speed = velocity.magnitude();
    // The small threshold keeps a nearly still ball's jittery velocity from steering the camera.
    _isBallMoving = speed > kMovingSpeed;
    const Vector3 travel = _isBallMoving ? velocity.normalized() : ball->forward();
    if (!pauseAlignment) {
        if (_isBallMoving)
            _currentCameraDirection =
                Vector3::Slerp(_currentCameraDirection, -travel, AlignmentRate(speed) * dt).normalized();
        else
            _currentCameraDirection = vuvad::Quaternion::AngleAxis(orbitSpeed * dt, Vector3::up()) * _currentCameraDirection;
        // Flattening keeps slopes and falls from tilting the direction; it shortens the vector, so
        // it is normalized again to keep the distance true.
        _currentCameraDirection.y = 0;
        _currentCameraDirection = _currentCameraDirection.normalized();
    }
    Place();
}

void CameraController::Place() {
    const Vector3 p = ball->position();
    // With direction (0, 0, -1), distance 6 and height 3, the camera stands at the ball's position
    // plus (0, 3, -6).
    cameraTransform->SetPosition(p + _currentCameraDirection * distance + Vector3::up() * height);
    cameraTransform->LookAt(p + lookAtOffset);
}

void CameraController::PauseTheAlignment(bool flag) {
    pauseAlignment = flag;
    // The routine is started only on an object that is active in its hierarchy.
    if (gameObject().activeInHierarchy()) StartRoutine(SnapBehind());
}

// Jumps behind the ball in one step instead of swinging there, even while following is paused,
// then lets the swing resume a frame later.
vuvad::Routine CameraController::SnapBehind() {
    if (ball && cameraTransform) {
        _currentCameraDirection = (-ball->forward()).normalized();
        Place();
    }
    co_await vuvad::NextFrame();
    pauseAlignment = false;
}

vuvad::Routine CameraController::Transition(float duration, Targets to, bool settle) {
    float t = 0;
    while (t < duration) {
        t += vuvad::Time::deltaTime() / duration;
        const float f = Clamp01(t);
        // Each blend starts from the present value, not a stored start: from 10 towards 6, a
        // factor of 0.5 gives 8 and a following 0.75 gives 6.5.
        if (to.setHeight) height = vuvad::Mathf::Lerp(height, to.height, f);
        if (to.setDistance) distance = vuvad::Mathf::Lerp(distance, to.distance, f);
        if (to.setLookY) lookAtOffset.y = vuvad::Mathf::Lerp(lookAtOffset.y, to.lookY, f);
        co_await vuvad::NextFrame();
    }
    // Writes the exact targets, so no remainder of the blending is left behind.
    if (settle) {
        if (to.setLookY) lookAtOffset.y = to.lookY;
        if (to.setHeight) height = to.height;
        if (to.setDistance) distance = to.distance;
    }
}

void CameraController::SetViewForLevelEnd() {
    // Holds the viewing direction still while the camera goes on following the ball.
    pauseAlignment = true;
    if (gameObject().activeInHierarchy()) StartRoutine(Transition(50.0f, {true, true, false, 5.0f, 10.0f, 0.0f}, false));
}

void CameraController::SetViewForBallSelection() {
    // Stops the transition held by this handle, or both would pull the same fields towards
    // different targets.
    if (transition_) StopRoutine(transition_);
    transition_ = StartRoutine(Transition(5.0f, {true, true, true, 5.0f, 8.0f, 0.0f}, true));
}

void CameraController::SetBackNormalView() {
    if (transition_) StopRoutine(transition_);
    // Targets are height 3, distance 6 and a look point 0.8 above the ball; these replace any
    // other height and distance set on the component.
    transition_ = StartRoutine(Transition(5.0f, {true, true, true, 3.0f, 6.0f, 0.8f}, true));
}

void CameraController::Describe(vuvad::TypeBuilder<CameraController>& t) {
    t.Field("ball", &CameraController::ball)
        .Field("cameraTransform", &CameraController::cameraTransform)
        .Field("height", &CameraController::height)
        .Field("distance", &CameraController::distance)
        .Field("minAlignmentSpeed", &CameraController::minAlignmentSpeed)
        .Field("maxAlignmentSpeed", &CameraController::maxAlignmentSpeed)
        .Field("orbitSpeed", &CameraController::orbitSpeed)
        .Field("lookAtOffset", &CameraController::lookAtOffset)
        .Operation("PauseTheAlignment", &CameraController::PauseTheAlignment)
        .Operation("PauseTheAlignmentOnly", &CameraController::PauseTheAlignmentOnly)
        .Operation("UnPauseTheAlignment", &CameraController::UnPauseTheAlignment)
        .Operation("PauseTheFollowing", &CameraController::PauseTheFollowing)
        .Operation("SetViewForLevelEnd", &CameraController::SetViewForLevelEnd)
        .Operation("SetViewForBallSelection", &CameraController::SetViewForBallSelection)
        .Operation("SetBackNormalView", &CameraController::SetBackNormalView);
}

}  // namespace RollingBall::MyScripts
