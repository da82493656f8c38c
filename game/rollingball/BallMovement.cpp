/*
 * Applies the forces, drag and lift that others ask for to one rigid body. Initialize must supply
 * the body first, as the methods that act on it do nothing without one. The drag and flight flags
 * persist between calls until they are changed.
 */
#include "game/rollingball/BallMovement.h"

#include "engine/core/Time.h"

namespace RollingBall::MyScripts {

using vuvad::Vector3;

void BallMovement::Move(Vector3 direction) {
    if (!_allowMovement || !_rb) return;
    _rb->AddForce(direction);
    // Lift is added only here, so a flying ball gets none while _allowMovement is false.
    if (_isFlyingUp) _rb->SetVelocity(_rb->velocity() + _fakeGravity * vuvad::Time::fixedDeltaTime());
    const Vector3 v = _rb->velocity();
    // Scales the whole velocity, vertical part included: (12, 0, 16) has length 20 and becomes (6,
    // 0, 8) at a limit of 10.
    if (v.magnitude() > maxSpeed) _rb->SetVelocity(v.normalized() * maxSpeed);
}

void BallMovement::Push(Vector3 direction) {
    // Ignores _allowMovement and the speed limit; a later Move cuts any excess speed.
    if (_rb) _rb->AddForce(direction, vuvad::ForceMode::Impulse);
}

void BallMovement::SetDrag(float drag, float angularDrag) {
    if (!_rb) return;
    _rb->drag = drag;
    _rb->angularDrag = angularDrag;
}

void BallMovement::IncreaseDrag() {
    // The minimum-drag flag overrides both the steering and the resting values.
    if (_applyMinDrag) SetDrag(minDrag, minAngularDrag);
    else SetDrag(maxDrag, maxAngularDrag);
}

void BallMovement::DecreaseDrag() {
    if (_applyMinDrag) SetDrag(minDrag, minAngularDrag);
    else SetDrag(defaultDrag, defaultAngularDrag);
}

void BallMovement::FlyUp(bool flag) {
    _isFlyingUp = flag;
    // Normal gravity goes off during flight, or it would work against the upward _fakeGravity.
    if (_rb) _rb->useGravity = !flag;
}

void BallMovement::Describe(vuvad::TypeBuilder<BallMovement>& t) {
    t.Field("maxSpeed", &BallMovement::maxSpeed)
        .Field("defaultDrag", &BallMovement::defaultDrag)
        .Field("defaultAngularDrag", &BallMovement::defaultAngularDrag)
        .Field("minDrag", &BallMovement::minDrag)
        .Field("minAngularDrag", &BallMovement::minAngularDrag)
        .Field("maxDrag", &BallMovement::maxDrag)
        .Field("maxAngularDrag", &BallMovement::maxAngularDrag)
        .Field("_fakeGravity", &BallMovement::_fakeGravity)
        .Operation("MinimumDrag", &BallMovement::MinimumDrag)
        .Operation("FlyUp", &BallMovement::FlyUp)
        .Operation("AllowMovement", &BallMovement::AllowMovement);
}

}  // namespace RollingBall::MyScripts
