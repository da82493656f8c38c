/*
 * Moves its own object smoothly towards the target plus an offset, carrying the damping velocity
 * from frame to frame.
 */
#include "game/cameras/CameraFollow.h"

#include "engine/core/Time.h"

namespace GameData::MyScripts {

void CameraFollow::LateUpdate() {
    // The velocity is not cleared while following is off, so resuming starts from the last one.
    if (!isFollowing || !target) return;
    targetPosition = target->position() + offset;
    transform().SetPosition(
        vuvad::Vector3::SmoothDamp(transform().position(), targetPosition, velocity, smoothTime, vuvad::Time::deltaTime()));
}

void CameraFollow::Describe(vuvad::TypeBuilder<CameraFollow>& t) {
    t.Field("offset", &CameraFollow::offset)
        .Field("smoothTime", &CameraFollow::smoothTime)
        .Field("isFollowing", &CameraFollow::isFollowing)
        .Field("target", &CameraFollow::target)
        .Operation("SetFollowing", &CameraFollow::SetFollowing);
}

}  // namespace GameData::MyScripts
