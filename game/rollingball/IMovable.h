#pragma once
#include "engine/math/Vector3.h"

namespace RollingBall::MyScripts {

// What steering and the course may do to the ball.
class IMovable {
public:
    virtual ~IMovable() = default;
    virtual void Move(vuvad::Vector3 direction) = 0;
    virtual void Push(vuvad::Vector3 direction) = 0;
    virtual void IncreaseDrag() = 0;
    virtual void DecreaseDrag() = 0;
    virtual void MinimumDrag(bool flag) = 0;
    virtual void FlyUp(bool flag) = 0;
    virtual void AllowMovement(bool flag) = 0;
    virtual void SetBallLastPos(vuvad::Vector3 position) = 0;
};

}  // namespace RollingBall::MyScripts
