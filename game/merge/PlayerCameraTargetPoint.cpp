/*
 * Slides a camera target sideways along world x and lets it drift back to the centre.
 * `FollowtoXaxis` raises `lerping`, which suspends the return in `LateUpdate` until the flag is
 * cleared; both write through `LerpingXValue`.
 */
#include "game/merge/PlayerCameraTargetPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace GameData::MyScripts {

using namespace vuvad;

void PlayerCameraTargetPoint::Awake() {
    Application::SetTargetFrameRate(120);
    // Detached from its parent, the point no longer inherits the parent's motion or turning.
    transform().SetParent(nullptr, false);
    transform().SetRotation(Quaternion::Identity());
}

void PlayerCameraTargetPoint::ApplyX() {
    Vector3 p = transform().position();
    p.x = LerpingXValue;
    transform().SetPosition(p);
}

void PlayerCameraTargetPoint::FollowtoXaxis(bool RightSide) {
    lerping = true;
    const float aim = RightSide ? kSideOffset : -kSideOffset;
    // Covers a fraction of the remaining distance per call, so it slows near the side offset; the
    // clamp prevents overshoot at high speeds.
    LerpingXValue = Mathf::Lerp(LerpingXValue, aim, Mathf::Clamp01(CameraLerpSpeed * Time::fixedDeltaTime()));
    ApplyX();
}

void PlayerCameraTargetPoint::LateUpdate() {
    if (lerping) return;
    // Unlike the lerp, this moves at a constant step and stops exactly at 0.
    LerpingXValue = Mathf::MoveTowards(LerpingXValue, 0.0f, CameraLerpSpeed * kReturnFactor * Time::fixedDeltaTime());
    ApplyX();
}

void PlayerCameraTargetPoint::ReachOnEnd() { Tween::Rotate(transform(), Vector3(0.0f, -14.3f, 0.0f), 1.0f); }

void PlayerCameraTargetPoint::Describe(TypeBuilder<PlayerCameraTargetPoint>& t) {
    t.Field("CameraLerpSpeed", &PlayerCameraTargetPoint::CameraLerpSpeed)
        .Field("LerpingXValue", &PlayerCameraTargetPoint::LerpingXValue)
        .Operation("FollowtoXaxis", &PlayerCameraTargetPoint::FollowtoXaxis)
        .Operation("BackToNormal", &PlayerCameraTargetPoint::BackToNormal)
        .Operation("SetDefaultFollowAxis", &PlayerCameraTargetPoint::SetDefaultFollowAxis)
        .Operation("ReachOnEnd", &PlayerCameraTargetPoint::ReachOnEnd);
}

}  // namespace GameData::MyScripts
