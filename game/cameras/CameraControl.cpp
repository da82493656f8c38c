/*
 * Each LateUpdate settles whether the rig hangs under its target, then moves and turns the camera
 * towards a place measured along the target's axes. Outside calls change the offsets, speed and
 * flags that the next LateUpdate reads, while the field of view runs separately through tweens.
 * Start must see the initial offsets and field of view, because the blend and BackToNormal work
 * from its copies.
 */
#include "game/cameras/CameraControl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tween.h"

namespace GameData::MyScripts {

using vuvad::Vector3;

void CameraControl::Start() {
    LerpNow = GameEnded = false;
    LerpTime = 0;
    OffsetBackUp = offset;
    VeiwPointBackUP = viewPointOffset;
    if (camera) FieldOfViewBackup = camera->fieldOfView;
}

// True within 10 degrees of any quarter turn, whatever the sign: 85 and -95 stay detached, 45 does
// not.
bool CameraControl::StaysDetached(float localYaw) {
    const float a = std::abs(localYaw);
    if (a <= 10.0f) return true;
    for (float right : {90.0f, 180.0f, 270.0f, 360.0f})
        if (std::abs(a - right) <= 10.0f) return true;
    return false;
}

void CameraControl::LateUpdate() {
    if (target) {
        if (StaysDetached(target->localEulerAngles().y)) transform().SetParent(nullptr);
        else if (transform().parent() != target.get()) transform().SetParent(target.get());
    }
    if (!camera || !target) return;
    const float dt = vuvad::Time::deltaTime();
    vuvad::Transform& cam = camera->transform();
    const Vector3 p = target->position();
    const Vector3 f = target->forward(), u = target->up(), r = target->right();
    Vector3 wanted;
    if (GameEnded) {
        cam.SetParent(nullptr);
        // The end framing is added to the normal offset, not put in its place.
        wanted = p + f * (offset.z + EndPointOffSet.z) + u * (offset.y + EndPointOffSet.y) + r * (offset.x + EndPointOffSet.x);
    } else {
        wanted = p + f * offset.z + u * offset.y + r * offset.x;
    }
    // Only the y part of viewPointOffset is used.
    const Vector3 viewPoint = p + u * viewPointOffset.y;
    const Vector3 look = viewPoint - cam.position();
    // The smooth turn works from the position before this frame's move, whereas the LookAt below
    // comes after the move so that it faces the point exactly.
    if (ActivateSmoothRotation && look.sqrMagnitude() > 1e-10f)
        cam.SetRotation(vuvad::Quaternion::Slerp(cam.rotation(), vuvad::Quaternion::LookRotation(look), dt * speed));
    cam.SetPosition(Vector3::Lerp(cam.position(), wanted, vuvad::Mathf::Clamp(dt * speed, 0.0f, 1.0f)));
    if (!ActivateSmoothRotation) cam.LookAt(viewPoint);
    if (LerpNow && LerpTime <= 1.0f) {
        // Takes effect from the next frame, as the wanted place is already worked out.
        offset = Vector3::Lerp(OffsetBackUp, ToChangeOffSet, LerpTime);
        viewPointOffset = Vector3::Lerp(VeiwPointBackUP, ToChangeVP, LerpTime);
        // Advances per frame, not per second, so the blend lasts about a hundred frames at any
        // frame rate. Only Start sets it back to 0.
        LerpTime += 0.01f;
    }
}

void CameraControl::SetEndPointOffSet(float x, float y, float z, float changeSpeed) {
    EndPointOffSet = Vector3(x, y, z);
    // The new speed stays in force for all later following and turning.
    speed = changeSpeed;
}

void CameraControl::ChangeTargetAndLookPt(vuvad::Transform* newTarget, float x, float y, float z) {
    target = vuvad::Ref<vuvad::Transform>(newTarget);
    offset = Vector3(x, y, z);
    EndPointOffSet = Vector3::zero();
}

void CameraControl::AddOffSetInZAxis() {
    // While true, AllowtoSwitch blocks a further kick; it clears when a tween completes.
    if (AllowtoSwitch || !camera) return;
    AllowtoSwitch = true;
    vuvad::Camera& c = *camera;
    // Stops the tween already running on this camera, so that two do not write the field of view
    // at once.
    vuvad::Tween::Kill(c);
    vuvad::Tween::FieldOfView(c, [&c] { return c.fieldOfView; }, [&c](float v) { c.fieldOfView = v; }, kKickFieldOfView, kKickSeconds)
        .OnComplete([this] { AllowtoSwitch = false; });
}

void CameraControl::BackToNormal() {
    if (!camera) return;
    vuvad::Camera& c = *camera;
    vuvad::Tween::Kill(c);
    // Does not test AllowtoSwitch, so it can cut a kick short; its own completion then clears the
    // flag.
    vuvad::Tween::FieldOfView(c, [&c] { return c.fieldOfView; }, [&c](float v) { c.fieldOfView = v; }, FieldOfViewBackup, kKickSeconds)
        .OnComplete([this] { AllowtoSwitch = false; });
}

void CameraControl::Describe(vuvad::TypeBuilder<CameraControl>& t) {
    t.Field("camera", &CameraControl::camera)
        .Field("target", &CameraControl::target)
        .Field("offset", &CameraControl::offset)
        .Field("ToChangeOffSet", &CameraControl::ToChangeOffSet)
        .Field("viewPointOffset", &CameraControl::viewPointOffset)
        .Field("ToChangeVP", &CameraControl::ToChangeVP)
        .Field("EndPointOffSet", &CameraControl::EndPointOffSet)
        .Field("speed", &CameraControl::speed)
        .Field("ActivateSmoothRotation", &CameraControl::ActivateSmoothRotation)
        .Operation("AddOffSetInZAxis", &CameraControl::AddOffSetInZAxis)
        .Operation("BackToNormal", &CameraControl::BackToNormal)
        .Operation("SetLerpNow", &CameraControl::SetLerpNow)
        .Operation("SetGameEnded", &CameraControl::SetGameEnded);
}

}  // namespace GameData::MyScripts
