/*
 * Turns one held finger into a force on the body. The touch events record or clear which finger is
 * held, and FixedUpdate reads it to push. The handlers are added and removed under the same owner,
 * so OnEnable and OnDisable must stay paired.
 */
#include "game/rollingball/BallControl.h"

namespace RollingBall::MyScripts {

using vuvad::LeanFinger;
using vuvad::LeanTouch;
using vuvad::Vector3;

void BallControl::OnEnable() {
    LeanTouch::OnFingerDown.Add([this](LeanFinger& f) { FingerDown(f); }, this);
    LeanTouch::OnFingerUp.Add([this](LeanFinger& f) { FingerUp(f); }, this);
}

void BallControl::OnDisable() {
    LeanTouch::OnFingerDown.RemoveOwner(this);
    LeanTouch::OnFingerUp.RemoveOwner(this);
    // The finger-up event is no longer heard from here on, so a kept pointer would go on steering
    // after the next enable.
    _currentFinger = nullptr;
}

void BallControl::FingerDown(LeanFinger& finger) {
    _isGameOn = true;
    // The first finger keeps control; others are ignored until it lifts.
    if (!_currentFinger) _currentFinger = &finger;
}

void BallControl::FingerUp(LeanFinger& finger) {
    if (_currentFinger == &finger) _currentFinger = nullptr;
}

void BallControl::FixedUpdate() {
    if (!_currentFinger || !body) return;
    _delta = _currentFinger->GetWorldPosition(kFingerDistance) - _currentFinger->GetStartWorldPosition(kFingerDistance);
    _delta.y = 0;
    Vector3 forward = cam ? cam->forward() : Vector3::forward();
    Vector3 right = cam ? cam->right() : Vector3::right();
    // With speed 10, a level camera and a _delta of x 1 and z 2, this is 20 forward and 10 right.
    Vector3 f = speed * (_delta.z * forward + _delta.x * right);
    f.y = 0;
    body->AddForce(f);
}

void BallControl::Describe(vuvad::TypeBuilder<BallControl>& t) {
    t.Field("speed", &BallControl::speed).Field("body", &BallControl::body).Field("cam", &BallControl::cam);
}

}  // namespace RollingBall::MyScripts
