/*
 * Moves the player camera once a frame: StepCamera settles the mode and the target first, then
 * either copies a fixed pose or runs the virtual SmoothFollowStep. The follow step has two halves,
 * FollowPosition to place the camera and LookAtTarget to aim it from that place. The smoothed
 * velocity, angle and last position carry over between frames, and ResetCamera reseeds them when
 * the mode or target changes. CameraController replaces the follow step and eases its framing
 * values towards requested ones.
 */
#include "game/cameras/PerfectCameraController.h"

#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace GameData::MyScripts {

using namespace vuvad;

void PerfectCameraController::Start() {
    m_transform = &transform();
    instance_ = this;
}

void PerfectCameraController::LateUpdate() { StepCamera(); }

void PerfectCameraController::StepCamera() {
    if (!m_transform) m_transform = &transform();
    if (Input::GetKeyDown(changeCameraKey)) CycleMode();
    // Comparing with the last mode seen catches a switch from the key, from ChangeCameraView or
    // from a direct write to the public field.
    if (mode != m_prevMode) {
        ResetCamera();
        m_prevMode = mode;
    }
    NoticeTargetChange();
    if (mode == Mode::SmoothFollow) {
        SmoothFollowStep();
        return;
    }
    // Fixed and TopView both end here: targetFixedPosition wins over the target itself, and with
    // neither set the camera stays where it is.
    const Transform* from = targetFixedPosition ? targetFixedPosition.get() : target.get();
    if (from) m_transform->SetPositionAndRotation(from->position(), from->rotation());
}

void PerfectCameraController::CycleMode() {
    switch (mode) {
        case Mode::Fixed: mode = Mode::SmoothFollow; break;
        case Mode::SmoothFollow: mode = Mode::TopView; break;
        case Mode::TopView: mode = Mode::Fixed; break;
    }
}

void PerfectCameraController::ChangeCameraView() {
    mode = mode == Mode::SmoothFollow ? Mode::TopView : Mode::SmoothFollow;
}

void PerfectCameraController::NoticeTargetChange() {
    if (target == seenTarget_) return;
    seenTarget_ = target;
    if (target) ResetCamera();
}

void PerfectCameraController::ResetCamera() {
    if (!target) return;
    m_smoothLastPos = DrawnPose::Position(*target);
    // A non-zero start velocity gives the dot test in FollowPosition a heading to judge the first
    // movement by; with zero, any direction would pass.
    m_smoothVelocity = target->forward() * 2.0f;
    m_smoothTargetAngle = target->eulerAngles().y;
}

void PerfectCameraController::SetEndPtOffSet(float x, float y, float z, float SpeedVlaue) {
    EndPtOffset = Vector3(x, y, z);
    smoothFollowSettings.velocityDamping = SpeedVlaue;
}

void PerfectCameraController::SmoothFollowStep() {
    if (isDragging) {
        DoMouseOrbit();
        return;
    }
    if (FollowPosition(Time::deltaTime())) LookAtTarget();
}

bool PerfectCameraController::FollowPosition(float dt) {
    if (!target) return false;
    // No time has passed, so there is no velocity to divide out; true still lets the caller aim
    // the camera.
    if (dt <= 0.0f) return true;
    const CameraSmoothFollowSettings& s = smoothFollowSettings;
    const Vector3 p = DrawnPose::Position(*target) + EndPtOffset;
    const Vector3 v = (p - m_smoothLastPos) / dt;
    m_smoothLastPos = p;
    // A ball thrown back (by a wall it could not break) must not swing the camera round to face
    // it: from the far side the walls' numbers read mirrored and the walls hide the ball.
    const bool movingOn = Vector3::Dot(Vector3(v.x, 0.0f, v.z), m_smoothVelocity) >= 0.0f;
    // At 1 unit per second or less the heading is kept, so a ball nearly at rest does not turn the
    // camera. Above that, a damping of 5 at dt 0.02 closes 10% of the gap, and a smoothed velocity
    // of (3, 0, 0) gives Atan2(3, 0) = 90 degrees.
    if (movingOn && Vector2(v.x, v.z).magnitude() > 1.0f) {
        m_smoothVelocity += (Vector3(v.x, 0.0f, v.z) - m_smoothVelocity) * Mathf::Clamp01(s.velocityDamping * dt);
        m_smoothTargetAngle = Mathf::Atan2(m_smoothVelocity.x, m_smoothVelocity.z) * kRad2Deg;
    }
    if (!s.followVelocity) m_smoothTargetAngle = target->eulerAngles().y;
    float yaw = m_transform->eulerAngles().y;
    // DeltaAngle takes the short way round: from 350 to 10 it is +20, so a factor of 0.1 gives
    // 352. The clamp keeps a long frame from overshooting.
    yaw += Mathf::DeltaAngle(yaw, m_smoothTargetAngle) * Mathf::Clamp01(s.rotationDamping * dt);
    Vector3 position = p - Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3::forward() * s.distance;
    const float previousY = m_transform->position().y;
    // Height replaces the y computed above and eases from the camera's own last height: from 5
    // towards 8 with a factor of 0.1 gives 5.3.
    position.y = previousY + (DrawnPose::Position(*target).y + EndPtOffset.y + s.height - previousY) *
                                 Mathf::Clamp01(s.heightDamping * dt);
    m_transform->SetPosition(position);
    return true;
}

void PerfectCameraController::LookAtTarget() {
    if (!target) return;
    const CameraSmoothFollowSettings& s = smoothFollowSettings;
    const Vector3 p = DrawnPose::Position(*target) + EndPtOffset;
    m_transform->LookAt(p + Vector3::up() * s.height * s.viewHeightRatio);
}

// Call this before a drag, since OnBeginDrag sets just the flag and DoMouseOrbit continues from
// the angles stored here. An x angle of 350 becomes -10, on the same scale as the vertical limits.
void PerfectCameraController::InitializeMouseOrbit() {
    if (!m_transform) m_transform = &transform();
    m_orbitDistance = orbitSettings.distance;
    const Vector3 angles = m_transform->eulerAngles();
    m_orbitX = angles.y;
    m_orbitY = Mathf::DeltaAngle(0.0f, angles.x);  // pitch as a signed angle, so looking up is below 0
}

void PerfectCameraController::DoMouseOrbit() {
    if (!target) return;
    if (!m_transform) m_transform = &transform();
    CameraOrbitSettings& o = orbitSettings;
    const float dt = Time::deltaTime();
    m_orbitX += Input::GetAxis("Mouse X") * o.horizontalSpeed;
    m_orbitY -= Input::GetAxis("Mouse Y") * o.verticalSpeed;
    // Zoom changes the setting itself, so it outlasts the drag; m_orbitDistance eases after it.
    o.distance -= Input::GetAxis("Mouse ScrollWheel") * o.distanceSpeed;
    m_orbitY = Mathf::Clamp(m_orbitY, o.minVerticalAngle, o.maxVerticalAngle);
    o.distance = Mathf::Clamp(o.distance, o.minDistance, o.maxDistance);
    m_orbitDistance += (o.distance - m_orbitDistance) * Mathf::Clamp01(o.distanceDamping * dt);
    const Quaternion rotation =
        Quaternion::Slerp(m_transform->rotation(), Quaternion::Euler(m_orbitY, m_orbitX, 0.0f), dt * o.orbitDamping);
    m_transform->SetPositionAndRotation(DrawnPose::Position(*target) + rotation * Vector3(0.0f, 0.0f, -m_orbitDistance),
                                        rotation);
}

void PerfectCameraController::Describe(TypeBuilder<PerfectCameraController>& t) {
    t.Field("mode", &PerfectCameraController::mode)
        .Field("target", &PerfectCameraController::target)
        .Field("targetFixedPosition", &PerfectCameraController::targetFixedPosition)
        .Field("changeCameraKey", &PerfectCameraController::changeCameraKey)
        .Field("orbitSettings", &PerfectCameraController::orbitSettings)
        .Field("smoothFollowSettings", &PerfectCameraController::smoothFollowSettings)
        .Field("EndPtOffset", &PerfectCameraController::EndPtOffset)
        .Operation("ChangeCameraView", &PerfectCameraController::ChangeCameraView)
        .Operation("ResetCamera", &PerfectCameraController::ResetCamera)
        .Operation("SetHeightView", &PerfectCameraController::SetHeightView)
        .Operation("InitializeMouseOrbit", &PerfectCameraController::InitializeMouseOrbit)
        .Operation("OnBeginDrag", &PerfectCameraController::OnBeginDrag)
        .Operation("OnEndrag", &PerfectCameraController::OnEndrag)
        .Operation("DoMouseOrbit", &PerfectCameraController::DoMouseOrbit);
}

// ---- the variant ----

void CameraController::Awake() {
    // This static is separate from the base's, which this class leaves unset because its Start is
    // empty.
    instance_ = this;
    m_transform = &transform();
    if (target) m_transform->LookAt(DrawnPose::Position(*target) + EndPtOffset + Vector3::up());
}

// Not virtual: a call through the base type changes EndPtOffset at once instead, and the easing
// below then pulls it back to ChangeInValue.
void CameraController::SetEndPtOffSet(float x, float y, float z, float SpeedVlaue) {
    ChangeInValue = Vector3(x, y, z);
    smoothFollowSettings.velocityDamping = SpeedVlaue;
}

void CameraController::SmoothFollowStep() {
    const float dt = Time::deltaTime();
    // Following here moves the camera without aiming it, and IsOnlyLookAt aims it without moving
    // it.
    if (isDragging) DoMouseOrbit();
    else if (target && !IsOnlyLookAt) FollowPosition(dt);
    else if (target) LookAtTarget();
    // Both values ease even during a drag or without a target, and take effect from the next
    // frame. At speed 10 and dt 0.02 the offset moves 0.2 units a frame. A ratio set through
    // SetHeightView is drawn back to newViewHeight.
    EndPtOffset = Vector3::MoveTowards(EndPtOffset, ChangeInValue, LerpingVectorSpeed * dt);
    smoothFollowSettings.viewHeightRatio =
        Mathf::MoveTowards(smoothFollowSettings.viewHeightRatio, newViewHeight, LerpingSingleSpeed * dt);
}

void CameraController::Describe(TypeBuilder<CameraController>& t) {
    t.Inherits<PerfectCameraController>()
        .Field("ChangeInValue", &CameraController::ChangeInValue)
        .Field("newViewHeight", &CameraController::newViewHeight)
        .Field("LerpingVectorSpeed", &CameraController::LerpingVectorSpeed)
        .Field("LerpingSingleSpeed", &CameraController::LerpingSingleSpeed)
        .Field("IsOnlyLookAt", &CameraController::IsOnlyLookAt)
        .Field("NotAllowedToLookAt", &CameraController::NotAllowedToLookAt)
        .Operation("SetHightView", &CameraController::SetHightView);
}

}  // namespace GameData::MyScripts
