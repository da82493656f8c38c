/*
 * Moves a separate camera transform behind and above the ball on each physics step, using the
 * body's velocity as the direction of travel. Start finds the body and places the camera; Reset
 * places it again and also turns it to the ball at once.
 */
#include "game/cameras/CamFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace GameData::MyScripts {

using vuvad::Vector3;

void CamFollow::Start() {
    if (ball) _rb = vuvad::Ref<vuvad::Rigidbody>(ball->gameObject().GetComponent<vuvad::Rigidbody>());
    PlaceBehind();
}

void CamFollow::PlaceBehind() {
    if (ball && cam) cam->SetPosition(ball->position() + Vector3(0.0f, followCamOffsetY, -followCamOffsetZ));
}

void CamFollow::Reset() {
    PlaceBehind();
    if (ball && cam) cam->LookAt(ball->position() + Vector3(0.0f, lookAtOffsetY, 0.0f));
}

void CamFollow::FixedUpdate() {
    if (!ball || !cam) return;
    // Without a body the speed reads as zero, so the camera keeps its place and only turns.
    const Vector3 v = _rb ? _rb->velocity() : Vector3::zero();
    const Vector3 d = v.normalized();
    _targetPos = ball->position();
    _camFollowPos = _targetPos - d * followCamOffsetZ + Vector3(0.0f, followCamOffsetY, 0.0f);
    const float speed = v.magnitude();
    // At low speed the direction is unreliable, so the position holds while the rotation below
    // still runs.
    if (speed > 1.0f) {
        // SmoothDamp takes this as a time, so a ball faster than 2 is caught up with in about half
        // the time.
        followSpeedInverse = speed > 2.0f ? 0.5f : 1.0f;
        cam->SetPosition(Vector3::SmoothDamp(cam->position(), _camFollowPos, _velo, followSpeedInverse,
                                             vuvad::Time::fixedDeltaTime()));
    }
    const Vector3 look = _targetPos + Vector3(0.0f, lookAtOffsetY, 0.0f) - cam->position();
    // A zero vector gives no direction to look in.
    if (look.sqrMagnitude() > 1e-10f)
        cam->SetRotation(vuvad::Quaternion::Slerp(cam->rotation(), vuvad::Quaternion::LookRotation(look),
                                                  lookAtSpeed * vuvad::Time::fixedDeltaTime()));
}

void CamFollow::Describe(vuvad::TypeBuilder<CamFollow>& t) {
    t.Field("ball", &CamFollow::ball)
        .Field("cam", &CamFollow::cam)
        .Field("followCamOffsetY", &CamFollow::followCamOffsetY)
        .Field("followCamOffsetZ", &CamFollow::followCamOffsetZ)
        .Field("lookAtSpeed", &CamFollow::lookAtSpeed)
        .Field("lookAtOffsetY", &CamFollow::lookAtOffsetY)
        .Operation("Reset", &CamFollow::Reset);
}

}  // namespace GameData::MyScripts
