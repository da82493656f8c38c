/*
 * Converts a finger's drag into a sideways velocity for the ball, and detaches runners from the
 * finger events. ListenToFingers registers callbacks that hold a reference to the runner, with the
 * runner as owner, so StopListeningToFingers must get that same runner before it is destroyed.
 */
#include "game/merge/FingerSteering.h"

#include "engine/render/Camera.h"

namespace GameData::MyScripts {

using namespace vuvad;

void StopListeningToFingers(const Object* runner) {
    LeanTouch::OnFingerDown.RemoveOwner(runner);
    LeanTouch::OnFingerUp.RemoveOwner(runner);
}

Vector3 SteerTowardsFinger(const LeanFinger& finger, const Camera* camera, float distance, bool steer,
                           float sensitivity, float startX, float offset, float roadWidth, float moveSpeed,
                           Vector3 ballPosition, Vector3& delta, float& newX) {
    const Vector3 w = finger.GetWorldPosition(distance, camera);
    const Vector3 s = finger.GetStartWorldPosition(distance, camera);
    delta = Vector3(w.x - s.x, w.y - s.y, 0.0f);
    // Without steering, delta still receives the unscaled travel, while newX is left untouched.
    if (!steer) return Vector3::zero();
    delta.x *= sensitivity;
    newX = delta.x + startX + offset;
    const float half = roadWidth / 2.0f;
    // Only the target is clamped; newX reports the raw value. On a road 6 wide, newX = 4.2 gives a
    // target of 3, and a ball at x = 1 with moveSpeed 10 gets velocity 20.
    const Vector3 target(Mathf::Clamp(newX, -half, half), ballPosition.y, ballPosition.z);
    Vector3 error = target - ballPosition;
    error.z = 0.0f;
    return error * moveSpeed;
}

}  // namespace GameData::MyScripts
