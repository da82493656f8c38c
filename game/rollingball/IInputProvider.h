#pragma once

namespace RollingBall::MyScripts {

// Where the ball's steering comes from: any component on the ball that implements it.
class IInputProvider {
public:
    virtual ~IInputProvider() = default;
    virtual float GetHorizontalInput() = 0;
    virtual float GetVerticalInput() = 0;
};

}  // namespace RollingBall::MyScripts
