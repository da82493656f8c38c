#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "game/rollingball/IMovable.h"

namespace RollingBall::MyScripts {

// The ball's physics: steering forces under a speed limit, drag that is firm while steering and
// light while the finger rests, a reversed gravity in lift zones and pushes from the course.
class BallMovement : public vuvad::Behaviour, public IMovable {
public:
    bool _allowMovement = true;
    vuvad::Ref<vuvad::Rigidbody> _rb;
    float maxSpeed = 10.0f;
    float defaultDrag = 0.3f, defaultAngularDrag = 0.5f;
    float minDrag = 0.05f, minAngularDrag = 0.05f;
    float maxDrag = 2.0f, maxAngularDrag = 1.5f;
    bool _applyMinDrag = false;
    bool _isFlyingUp = false;
    vuvad::Vector3 _fakeGravity{0.0f, 10.0f, 0.0f};
    vuvad::Vector3 _ballLastPosTransform;

    void Initialize(vuvad::Rigidbody* body) { _rb = vuvad::Ref<vuvad::Rigidbody>(body); }
    vuvad::Vector3 GetBallLastPos() const { return _ballLastPosTransform; }

    void Move(vuvad::Vector3 direction) override;
    void Push(vuvad::Vector3 direction) override;
    void IncreaseDrag() override;
    void DecreaseDrag() override;
    void MinimumDrag(bool flag) override { _applyMinDrag = flag; }
    void FlyUp(bool flag) override;
    void AllowMovement(bool flag) override { _allowMovement = flag; }
    void SetBallLastPos(vuvad::Vector3 position) override { _ballLastPosTransform = position; }

    static void Describe(vuvad::TypeBuilder<BallMovement>& t);

private:
    void SetDrag(float drag, float angularDrag);
};
VUVAD_TYPE(BallMovement, "RollingBall.BallMovement");

}  // namespace RollingBall::MyScripts
