/*
 * Joins two components of the same object, found by interface: one supplies input, the other moves
 * the ball. Wire looks them up once; after that each Update sets the drag and then hands over one
 * combined force. AllowMovement goes past both and acts on the body itself.
 */
#include "game/rollingball/BallController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/rollingball/BallMovement.h"
#include "game/rollingball/IInputProvider.h"

namespace RollingBall::MyScripts {

using vuvad::Vector3;

void BallController::Start() { Wire(); }

void BallController::Wire() {
    if (wired_) return;
    wired_ = true;
    // The first live match for each interface wins; wired_ is already set, so a component added
    // later is not picked up.
    for (const auto& c : gameObject().components()) {
        if (c->IsPendingDestroy()) continue;
        if (!_inputProvider) _inputProvider = dynamic_cast<IInputProvider*>(c.get());
        if (!_movable) _movable = dynamic_cast<IMovable*>(c.get());
    }
    // BallMovement ignores moves and pushes while it has no body, so it must receive one before
    // the first Update.
    if (auto* movement = dynamic_cast<BallMovement*>(_movable)) movement->Initialize(body.get());
    if (!_inputProvider) vuvad::Log::Warning("BallController on '" + gameObject().name() + "': no input provider");
    if (!_movable) vuvad::Log::Warning("BallController on '" + gameObject().name() + "': nothing to move");
}

void BallController::Update() {
    if (!_inputProvider || !_movable) return;
    const float h = _inputProvider->GetHorizontalInput();
    const float v = _inputProvider->GetVerticalInput();
    if (h != 0.0f || v != 0.0f) _movable->IncreaseDrag();
    else _movable->DecreaseDrag();
    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (cam) {
        forward = cam->forward();
        right = cam->right();
    }
    forward.y = 0;
    right.y = 0;
    Vector3 d = force * (v * forward + h * right);
    // Overwrites the height, so the push down is the same with or without input: force 10 gives
    // -80.
    d.y = force * kDownwardFactor;
    _movable->Move(d);
}

void BallController::AllowMovement(bool flag) {
    if (body) body->isKinematic = !flag;
}

void BallController::PushForward() {
    // A push can come before Start has run, so the lookup is done on demand.
    if (!wired_) Wire();
    // This follows the world's forward, not the camera's; force 10 gives an impulse of 100.
    if (_movable) _movable->Push(Vector3::forward() * force * PushForce);
}

void BallController::Describe(vuvad::TypeBuilder<BallController>& t) {
    t.Field("force", &BallController::force)
        .Field("cam", &BallController::cam)
        .Field("body", &BallController::body)
        .Operation("AllowMovement", &BallController::AllowMovement)
        .Operation("PushForward", &BallController::PushForward);
}

}  // namespace RollingBall::MyScripts
