/*
 * Steers by how far the first finger is from where it touched down, not by its movement per frame.
 * Update tracks the touch, and the two getters read the result.
 */
#include "game/rollingball/TouchInputProvider.h"

#include "engine/input/Input.h"

namespace RollingBall::MyScripts {

using vuvad::Input;
using vuvad::TouchPhase;

void TouchInputProvider::Update() {
    if (Input::touchCount() == 0) {
        // Also stops the steering if a touch vanishes without an end phase.
        moving_ = false;
        return;
    }
    const vuvad::Touch t = Input::GetTouch(0);
    switch (t.phase) {
        case TouchPhase::Began:
            startTouchPosition = t.position;
            isDragging = true;
            moving_ = false;
            break;
        case TouchPhase::Moved:
            endTouchPosition = t.position;
            moving_ = true;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            isDragging = false;
            moving_ = false;
            break;
        // Leaves moving_ as it was, so a finger that moved from x = 100 to 160 and rests there
        // keeps giving 60.
        case TouchPhase::Stationary: break;
    }
}

float TouchInputProvider::GetHorizontalInput() { return moving_ ? endTouchPosition.x - startTouchPosition.x : 0.0f; }
float TouchInputProvider::GetVerticalInput() { return moving_ ? endTouchPosition.y - startTouchPosition.y : 0.0f; }

void TouchInputProvider::Describe(vuvad::TypeBuilder<TouchInputProvider>&) {}

}  // namespace RollingBall::MyScripts
