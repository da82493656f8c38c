#pragma once
#include "engine/core/Component.h"

namespace RollingBall::MyScripts {

// The HUD's swipe reader: how far the finger (or the mouse with its button held) moved since the
// previous frame, in screen pixels.
class Swerve : public vuvad::Behaviour {
public:
    float lastFramePosX = 0, lastFramePosY = 0;
    float moveFactorX = 0, moveFactorY = 0;
    bool onScreenHold = false;

    float MoveFactorX() const { return moveFactorX; }
    float MoveFactorY() const { return moveFactorY; }
    bool OnScreenHold() const { return onScreenHold; }
    void SetOnScreenHold(bool hold) { onScreenHold = hold; }

    void Update() override;
    // A hidden reader sees no release: it lets go, so the last swipe does not steer on.
    void OnDisable() override { Released(); }

    static void Describe(vuvad::TypeBuilder<Swerve>& t);

private:
    void Began(float x, float y);
    void Held(float x, float y);
    void Released();
};
VUVAD_TYPE(Swerve, "Swerve");

}  // namespace RollingBall::MyScripts
