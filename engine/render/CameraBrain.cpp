/*
 * Chooses the live virtual camera each frame and moves the real camera to its state, blending when
 * the choice changes. CameraRigSystem updates the virtual cameras first and the brains second,
 * because a brain reads the states just computed. The last applied state is kept, since an
 * interrupted blend starts from it.
 */
#include "engine/render/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/EnabledList.h"

namespace vuvad {

float CameraBrain::blendProgress() const {
    return IsBlending() ? Mathf::Clamp01(blendElapsed_ / blendDuration_) : 1.0f;
}

void CameraBrain::OnEffectiveEnabledChanged(bool enabled) { EnabledList<CameraBrain>::Track(*this, enabled); }

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCameraBase* best = HighestPriorityVirtualCamera();
    const ObjectHandle bestHandle = best ? best->handle() : ObjectHandle{};
    // Handles are compared because live_ turns null when its camera is destroyed, while the stored
    // handle still shows that there was one.
    if (bestHandle != liveHandle_) {
        const bool hadLive = liveHandle_ != ObjectHandle{};
        VirtualCameraBase* outgoing = live_.get();
        if (best && hadLive && defaultBlend > 0.0f) {
            // From a blend in progress, or from a camera destroyed since, the view itself is the
            // starting pose; otherwise follow the outgoing camera, which keeps updating while active.
            if (IsBlending() || !outgoing) {
                blendFrom_.Reset();
                blendFromState_ = output_;
            } else {
                blendFrom_ = outgoing;
                blendFromState_ = outgoing->state();
            }
            blendElapsed_ = 0.0f;
            blendDuration_ = defaultBlend;
        } else {
            blendDuration_ = 0.0f;
        }
        live_ = best;
        liveHandle_ = bestHandle;
    } else if (IsBlending()) {
        // Time is not added in the frame of the switch, so a blend's first frame shows exactly the
        // starting pose.
        blendElapsed_ += deltaTime;
    }
    if (!best) return;

    if (IsBlending()) {
        // An outgoing camera that is disabled or destroyed during the blend leaves its last state
        // behind as a fixed start.
        if (VirtualCameraBase* from = blendFrom_.get(); from && from->isActiveAndEnabled())
            blendFromState_ = from->state();
        // Smoothstep easing: 0.5 s into a 2 s blend, t is 0.25 and the weight is about 0.156.
        const float t = blendProgress();
        Apply(CameraState::Lerp(blendFromState_, best->state(), t * t * (3.0f - 2.0f * t)));
    } else {
        blendDuration_ = 0.0f;
        Apply(best->state());
    }
}

void CameraBrain::Apply(const CameraState& state) {
    output_ = state;
    transform().SetPositionAndRotation(state.position, state.rotation);
    // Without a Camera on the same object, only the pose is applied.
    if (Camera* camera = GetComponent<Camera>()) {
        camera->fieldOfView = state.fieldOfView;
        camera->nearClipPlane = state.nearClipPlane;
        camera->farClipPlane = state.farClipPlane;
    }
}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) { t.Field("defaultBlend", &CameraBrain::defaultBlend); }

void CameraRigSystem::AfterLateUpdate(float deltaTime) {
    // Each ref is checked again right before its update, so one disabled or destroyed by an
    // earlier update is skipped.
    for (const auto& ref : EnabledList<VirtualCameraBase>::Snapshot())
        if (VirtualCameraBase* vcam = ref.get(); vcam && vcam->isActiveAndEnabled()) vcam->UpdateCameraState(deltaTime);
    for (const auto& ref : EnabledList<CameraBrain>::Snapshot())
        if (CameraBrain* brain = ref.get(); brain && brain->isActiveAndEnabled()) brain->ManualUpdate(deltaTime);
}

}  // namespace vuvad
