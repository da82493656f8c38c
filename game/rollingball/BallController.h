#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace RollingBall::MyScripts {

class IInputProvider;
class IMovable;

// Ties the ball's input provider to its movable every frame: the swipe becomes a force along the
// camera's level forward and right, with a constant push down that keeps the ball on the track.
class BallController : public vuvad::Behaviour {
public:
    static constexpr float PushForce = 10.0f;
    static constexpr float kDownwardFactor = -8.0f;

    float force = 10.0f;
    vuvad::Ref<vuvad::Transform> cam;
    vuvad::Ref<vuvad::Rigidbody> body;

    void Start() override;
    void Update() override;

    void AllowMovement(bool flag);
    void PushForward();
    IMovable* movable() const { return _movable; }
    IInputProvider* inputProvider() const { return _inputProvider; }

    static void Describe(vuvad::TypeBuilder<BallController>& t);

private:
    void Wire();
    IInputProvider* _inputProvider = nullptr;
    IMovable* _movable = nullptr;
    bool wired_ = false;
};
VUVAD_TYPE(BallController, "RollingBall.BallController");

}  // namespace RollingBall::MyScripts
