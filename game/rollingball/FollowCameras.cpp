/*
 * Moves three independent cameras in the physics step, each easing part of the way to a goal
 * computed from its target's present position. CameraFollow trails over the ground and turns a
 * pivot to the heading, CameraControl keeps a fixed offset, and ChaseCameraController stays behind
 * the target's velocity. Two of them depend on Start: one for the last player position, the other
 * for its waypoint list.
 */
#include "game/rollingball/FollowCameras.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace RollingBall::MyScripts {

using vuvad::Mathf::Clamp01;
using vuvad::Quaternion;
using vuvad::Vector3;

void CameraFollow::Start() {
    if (player) lastPlayerPosition_ = player->position();
}

void CameraFollow::FixedUpdate() {
    if (!player) return;
    const float dt = vuvad::Time::fixedDeltaTime();
    const Vector3 p = player->position();
    Vector3 own = transform().position();
    // Keeps its own height. With a 0.02 s step the default speed of 10 closes 0.2 of the gap; the
    // clamp stops a long step from overshooting.
    const Vector3 towards = Vector3::Lerp(own, Vector3(p.x, own.y, p.z), Clamp01(followSpeed * dt));
    transform().SetPosition(towards);
    Vector3 moved = p - lastPlayerPosition_;
    moved.y = 0;
    // More than 0.1 units in one step means over 5 units a second at 0.02 s. The flat test drops
    // near-vertical moves, which have no usable heading.
    if (pivot && (p - lastPlayerPosition_).magnitude() > 0.1f && moved.magnitude() > 1e-5f) {
        vuvad::RaycastHit hit;
        // The ray starts 0.5 above the player and reaches 1.5 below it, so the pivot holds its yaw
        // while the player is higher in the air.
        if (vuvad::Physics::Raycast(p + Vector3::up() * 0.5f, Vector3::down(), hit, 2.0f)) {
            // Yaw is measured from +Z, so a move along +X gives 90 degrees.
            const float heading = std::atan2(moved.x, moved.z) * vuvad::kRad2Deg;
            const float yaw = vuvad::Mathf::LerpAngle(pivot->eulerAngles().y, heading, Clamp01(rotationSpeed * dt));
            pivot->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        }
    }
    if (cameraTransform) cameraTransform->LookAt(p);
    lastPlayerPosition_ = p;
}

void CameraFollow::Describe(vuvad::TypeBuilder<CameraFollow>& t) {
    t.Field("player", &CameraFollow::player)
        .Field("pivot", &CameraFollow::pivot)
        .Field("cameraTransform", &CameraFollow::cameraTransform)
        .Field("followSpeed", &CameraFollow::followSpeed)
        .Field("rotationSpeed", &CameraFollow::rotationSpeed);
}

void CameraControl::FixedUpdate() {
    if (!ball) return;
    // The fraction is per step, not per second: at 0.125 a gap of 8 becomes 7 whatever the step
    // length.
    transform().SetPosition(Vector3::Lerp(transform().position(), ball->position() + offset, Clamp01(smoothSpeed)));
    transform().LookAt(ball->position());
}

void CameraControl::Describe(vuvad::TypeBuilder<CameraControl>& t) {
    t.Field("ball", &CameraControl::ball).Field("offset", &CameraControl::offset).Field("smoothSpeed", &CameraControl::smoothSpeed);
}

}  // namespace RollingBall::MyScripts

using vuvad::Mathf::Clamp01;
using vuvad::Quaternion;
using vuvad::Vector3;

// A negative count would turn into a huge size in the cast, hence the floor at 0. With no
// waypoints the camera turns but does not move.
void ChaseCameraController::Start() { waypoints.assign(static_cast<std::size_t>(std::max(0, waypointCount)), Vector3::zero()); }

void ChaseCameraController::FixedUpdate() {
    if (!target) return;
    auto* body = target->gameObject().GetComponent<vuvad::Rigidbody>();
    if (!body) return;
    const Vector3 v = body->velocity();
    if (previousBallVelocity.sqrMagnitude() > 0.0f && Vector3::Dot(previousBallVelocity, v) < 0.0f)
        vuvad::Log::Info("Ball changed direction, applying curve.");
    previousBallVelocity = v;
    vuvad::Transform& cam = transform();
    Vector3 dir = v.normalized();
    // A nearly still target gives no steady direction, so the camera's own forward stands in,
    // which also keeps the curve below from applying.
    if (v.magnitude() < 0.1f) dir = cam.forward();
    Vector3 desired = target->position() - dir * distance + Vector3::up() * height;
    // The target is heading back towards the camera: the goal rides a circle of radius 0.5 in the
    // YZ plane, about 12.6 seconds a turn, and the sign of v.x picks the way round.
    if (Vector3::Dot(dir, cam.forward()) < 0.0f) {
        const float s = v.x >= 0.0f ? 0.5f : -0.5f;
        const float time = vuvad::Time::time();
        desired += Vector3(0.0f, 0.5f * std::sin(s * time), 0.5f * std::cos(s * time));
    }
    const Vector3 from = cam.position();
    // Ten waypoints sit at 1/11 to 10/11 of the way, so none lies on the goal itself.
    for (std::size_t i = 0; i < waypoints.size(); ++i)
        waypoints[i] = Vector3::Lerp(from, desired, Clamp01(static_cast<float>(i + 1) / static_cast<float>(waypoints.size() + 1)));
    // Each waypoint in turn pulls the camera 0.125 * 0.5 = 0.0625 of the distance to it; ten of
    // them cover about 26 percent of the whole gap in one step. Changing waypointCount therefore
    // changes the speed too.
    for (const Vector3& w : waypoints) cam.SetPosition(Vector3::Lerp(cam.position(), w, Clamp01(smoothSpeed * dampingFactor)));
    const Vector3 look = target->position() + Vector3::up() * lookAtOffsetY - cam.position();
    if (look.sqrMagnitude() > 1e-10f)
        cam.SetRotation(Quaternion::Slerp(cam.rotation(), Quaternion::LookRotation(look), lookAtSpeed * vuvad::Time::fixedDeltaTime()));
}

void ChaseCameraController::Describe(vuvad::TypeBuilder<ChaseCameraController>& t) {
    t.Field("target", &ChaseCameraController::target)
        .Field("distance", &ChaseCameraController::distance)
        .Field("height", &ChaseCameraController::height)
        .Field("smoothSpeed", &ChaseCameraController::smoothSpeed)
        .Field("dampingFactor", &ChaseCameraController::dampingFactor)
        .Field("lookAtOffsetY", &ChaseCameraController::lookAtOffsetY)
        .Field("lookAtSpeed", &ChaseCameraController::lookAtSpeed)
        .Field("waypointCount", &ChaseCameraController::waypointCount);
}
