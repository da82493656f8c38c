/*
 * Eases the camera towards a point offset from the player, after the frame's Update calls have
 * run.
 */
#include "game/cameras/BallCamera.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace GameData::MyScripts {

using vuvad::Vector3;

Vector3 BallCamera::WantedPosition(Vector3 p) {
    // Within the limit this is 0 and x is followed one to one. With a limit of 5, x = 7 adds 2 and
    // heads for 9.
    currentXOffset = p.x > xLimit ? p.x - xLimit : p.x < -xLimit ? p.x + xLimit : 0.0f;
    return Vector3(p.x + currentXOffset + cameraOffset.x, p.y + cameraOffset.y, p.z + cameraOffset.z);
}

void BallCamera::LateUpdate() {
    if (!playerTransform) return;
    const Vector3 wanted = WantedPosition(playerTransform->position());
    // The clamp keeps a long frame from overshooting.
    transform().SetPosition(
        Vector3::Lerp(transform().position(), wanted, vuvad::Mathf::Clamp(vuvad::Time::deltaTime() * smoothness, 0.0f, 1.0f)));
}

void BallCamera::Describe(vuvad::TypeBuilder<BallCamera>& t) {
    t.Field("playerTransform", &BallCamera::playerTransform)
        .Field("cameraOffset", &BallCamera::cameraOffset)
        .Field("smoothness", &BallCamera::smoothness)
        .Field("xLimit", &BallCamera::xLimit);
}

}  // namespace GameData::MyScripts
