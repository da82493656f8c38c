#pragma once
#include "engine/core/Engine.h"
#include "engine/render/VirtualCamera.h"

namespace vuvad {

// Sits on the real camera and gives it the pose and lens of the live virtual camera: the
// highest-priority active one. A change of live camera blends from the outgoing pose over
// defaultBlend seconds with an ease in and out (0 cuts); a change during a blend starts a new one
// from wherever the view is. With no virtual camera active the camera is left where it is, and
// the next one to become live cuts in.
class CameraBrain final : public Behaviour {
public:
    float defaultBlend = 2.0f;

    VirtualCameraBase* ActiveVirtualCamera() const { return live_.get(); }
    bool IsLive(const VirtualCameraBase& vcam) const { return live_.get() == &vcam; }
    bool IsBlending() const { return blendDuration_ > 0.0f && blendElapsed_ < blendDuration_; }
    // 0..1 through the running blend (before easing); 1 when not blending.
    float blendProgress() const;
    // The pose last applied.
    const CameraState& outputState() const { return output_; }

    // One frame of the brain, after the virtual cameras updated; the rig calls it.
    void ManualUpdate(float deltaTime);

    static void Describe(TypeBuilder<CameraBrain>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;

private:
    void Apply(const CameraState& state);

    Ref<VirtualCameraBase> live_;
    ObjectHandle liveHandle_;  // stays set when the live camera is destroyed, so the next one blends
    Ref<VirtualCameraBase> blendFrom_;
    CameraState blendFromState_;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    CameraState output_;
};
VUVAD_TYPE(CameraBrain, "CameraBrain");

// Steps every enabled virtual camera, then every brain, once per frame after the late updates.
// Install it after the systems that move things in AfterLateUpdate (tweens, animators), so the
// view shows where targets ended up this frame.
class CameraRigSystem final : public EngineSystem {
public:
    void AfterLateUpdate(float deltaTime) override;
};

}  // namespace vuvad
