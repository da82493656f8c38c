#pragma once
#include "engine/input/LeanTouch.h"
#include "engine/math/Vector3.h"

namespace vuvad {
class Camera;
}

namespace GameData::MyScripts {

// Finger events for a runner while it is enabled: its FingerDown and FingerUp.
template <class Runner>
void ListenToFingers(Runner& runner) {
    vuvad::LeanTouch::OnFingerDown.Add([&runner](vuvad::LeanFinger& f) { runner.FingerDown(f); }, &runner);
    vuvad::LeanTouch::OnFingerUp.Add([&runner](vuvad::LeanFinger& f) { runner.FingerUp(f); }, &runner);
}
void StopListeningToFingers(const vuvad::Object* runner);

// The velocity that steers the ball towards the finger's lateral target on the road: the finger's
// travel since it landed (world units `distance` in front of the camera), times `sensitivity`,
// from `startX` plus `offset`, kept on the road. `delta` and `newX` receive the working values.
vuvad::Vector3 SteerTowardsFinger(const vuvad::LeanFinger& finger, const vuvad::Camera* camera, float distance,
                                  bool steer, float sensitivity, float startX, float offset, float roadWidth,
                                  float moveSpeed, vuvad::Vector3 ballPosition, vuvad::Vector3& delta, float& newX);

}  // namespace GameData::MyScripts
