#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// A point the camera looks at, drifting 3.94 units towards the side where the ball runs outside
// the band, and back to x = 0 inside it.
class PlayerCameraTargetPoint : public vuvad::Behaviour {
public:
    static constexpr float kSideOffset = 3.94f;
    static constexpr float kReturnFactor = 16.0f;

    float CameraLerpSpeed = 5.0f;
    float LerpingXValue = 0.0f;
    bool lerping = false;

    void Awake() override;
    void LateUpdate() override;

    void FollowtoXaxis(bool RightSide);
    void BackToNormal() { lerping = false; }
    void SetDefaultFollowAxis() { LerpingXValue = 0.0f; }
    void ReachOnEnd();

    static void Describe(vuvad::TypeBuilder<PlayerCameraTargetPoint>& t);

private:
    void ApplyX();
};
VUVAD_TYPE(PlayerCameraTargetPoint, "PlayerCameraTargetPoint");

}  // namespace GameData::MyScripts
