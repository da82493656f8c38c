/*
 * Turns the first touch, or the left mouse button when there is no touch, into movement per frame.
 * Both sources share the same steps: Began records a position, Held measures from it, and Released
 * clears the movement.
 */
#include "game/rollingball/Swerve.h"

#include "engine/input/Input.h"

namespace RollingBall::MyScripts {

using vuvad::Input;
using vuvad::TouchPhase;

void Swerve::Update() {
    if (Input::touchCount() > 0) {
        const vuvad::Touch t = Input::GetTouch(0);
        switch (t.phase) {
            case TouchPhase::Began: Began(t.position.x, t.position.y); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: Held(t.position.x, t.position.y); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: Released(); break;
        }
        // A frame with a touch does not read the mouse, so one gesture is not handled twice.
        return;
    }
    const vuvad::Vector3 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) Began(p.x, p.y);
    else if (Input::GetMouseButton(0)) Held(p.x, p.y);
    else if (Input::GetMouseButtonUp(0)) Released();
}

void Swerve::Began(float x, float y) {
    lastFramePosX = x;
    lastFramePosY = y;
    onScreenHold = true;
}

// The reference moves along each time: x at 100, 130 and 135 gives 30, then 5. A still finger must
// come here too, to bring the movement back to 0.
void Swerve::Held(float x, float y) {
    moveFactorX = x - lastFramePosX;
    moveFactorY = y - lastFramePosY;
    lastFramePosX = x;
    lastFramePosY = y;
}

void Swerve::Released() {
    onScreenHold = false;
    moveFactorX = moveFactorY = 0;
}

void Swerve::Describe(vuvad::TypeBuilder<Swerve>&) {}

}  // namespace RollingBall::MyScripts
