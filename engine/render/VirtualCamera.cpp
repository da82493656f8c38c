/*
 * Computes camera poses and picks which virtual camera wins. Enabling one stamps its activation
 * order and puts it in the shared enabled list, which HighestPriorityVirtualCamera searches. Each
 * update starts from the last pose, places the body, then aims from that place, with extensions
 * run after each stage. The result is kept as the start of the next update, which is what makes
 * damping carry on from frame to frame.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"
#include "engine/render/EnabledList.h"

namespace vuvad {
namespace {
std::uint64_t gActivationCounter = 0;
CameraAxisReader gAxisReader;
}  // namespace

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState s;
    s.position = Vector3::Lerp(a.position, b.position, t);
    s.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    s.fieldOfView = Mathf::Lerp(a.fieldOfView, b.fieldOfView, t);
    s.nearClipPlane = Mathf::Lerp(a.nearClipPlane, b.nearClipPlane, t);
    s.farClipPlane = Mathf::Lerp(a.farClipPlane, b.farClipPlane, t);
    return s;
}

// Exponential decay makes the easing independent of frame rate. With dampTime 1, a frame of 0.5 s
// covers 90% of the gap; two of them leave 0.1 x 0.1 = 1%, the same as a single frame of 1 s.
float DampFraction(float dampTime, float deltaTime) {
    if (dampTime <= 0.0f) return 1.0f;
    if (deltaTime <= 0.0f) return 0.0f;
    // ln(100): after dampTime seconds 1% of the step is left.
    return 1.0f - std::exp(-4.60517019f * deltaTime / dampTime);
}

void SetCameraAxisReader(CameraAxisReader reader) { gAxisReader = std::move(reader); }

// On false, `value` is left as the caller had it.
bool ReadCameraAxis(const std::string& axisName, float& value) {
    if (!gAxisReader || axisName.empty()) return false;
    value = gAxisReader(axisName);
    return true;
}

// ---- base ----

void VirtualCameraBase::OnEffectiveEnabledChanged(bool enabled) {
    if (enabled) {
        // Counting starts at 1, so an order of 0 marks a camera that has not been activated yet.
        // Clearing stateValid_ makes the next update jump to its pose rather than ease from where
        // the camera stood before it was disabled.
        activationOrder_ = ++gActivationCounter;
        stateValid_ = false;
    }
    EnabledList<VirtualCameraBase>::Track(*this, enabled);
}

// Each enabled extension on the same object is called for every stage, so it has to test `stage`
// itself to act just once per update.
void VirtualCameraBase::RunExtensions(CameraStage stage, CameraState& state, float deltaTime) {
    for (auto* ext : gameObject().GetComponents<VirtualCameraExtension>())
        if (ext->isActiveAndEnabled()) ext->PostPipelineStageCallback(*this, stage, state, deltaTime);
}

void VirtualCameraBase::UpdateCameraState(float deltaTime) {
    CameraState s;
    // Damping eases from the last computed pose; before there is one, the transform supplies the
    // start. The lens values below are copied afresh from the fields, so changes to them take
    // effect undamped.
    if (stateValid_) {
        s.position = state_.position;
        s.rotation = state_.rotation;
    } else {
        s.position = transform().position();
        s.rotation = transform().rotation();
    }
    s.fieldOfView = fieldOfView;
    s.nearClipPlane = nearClipPlane;
    s.farClipPlane = farClipPlane;
    const bool damp = stateValid_;
    ComputeBody(s, deltaTime, damp);
    RunExtensions(CameraStage::Body, s, deltaTime);
    // Aiming comes after the Body extensions, so a camera they have moved still points at its
    // target from its new place.
    ComputeAim(s, deltaTime, damp);
    RunExtensions(CameraStage::Aim, s, deltaTime);
    RunExtensions(CameraStage::Finalize, s, deltaTime);
    // Stored after Finalize, so whatever the extensions changed is also where the next update's
    // damping starts.
    state_ = s;
    stateValid_ = true;
    transform().SetPositionAndRotation(s.position, s.rotation);
}

void VirtualCameraBase::Describe(TypeBuilder<VirtualCameraBase>& t) {
    t.Field("Priority", &VirtualCameraBase::Priority)
        .Field("Follow", &VirtualCameraBase::Follow)
        .Field("LookAt", &VirtualCameraBase::LookAt)
        .Field("fieldOfView", &VirtualCameraBase::fieldOfView)
        .Field("nearClipPlane", &VirtualCameraBase::nearClipPlane)
        .Field("farClipPlane", &VirtualCameraBase::farClipPlane);
}

// Priority decides first, and activation order matters just between equals: priority 11 beats a
// more recently enabled 10. References that no longer resolve are skipped.
VirtualCameraBase* HighestPriorityVirtualCamera() {
    VirtualCameraBase* best = nullptr;
    for (const auto& ref : EnabledList<VirtualCameraBase>::Items()) {
        VirtualCameraBase* v = ref.get();
        if (!v) continue;
        if (!best || v->Priority > best->Priority ||
            (v->Priority == best->Priority && v->activationOrder() > best->activationOrder()))
            best = v;
    }
    return best;
}

// ---- plain virtual camera ----

namespace {
// LockToTargetWithWorldUp keeps just the target's yaw, so a target that pitches or rolls does not
// swing the offset around with it.
Quaternion BindingFrame(BindingMode mode, const Transform& target) {
    switch (mode) {
        case BindingMode::LockToTargetWithWorldUp: return Quaternion::Euler(0.0f, target.eulerAngles().y, 0.0f);
        case BindingMode::LockToTarget: return target.rotation();
        case BindingMode::WorldSpace: break;
    }
    return Quaternion::Identity();
}
}  // namespace

void VirtualCamera::ComputeBody(CameraState& state, float deltaTime, bool damp) {
    Transform* target = Follow.get();
    if (!target) {
        // With no target the camera stays where its transform is, so moving the transform moves
        // the view.
        state.position = transform().position();
        return;
    }
    const Quaternion frame = BindingFrame(bindingMode, *target);
    const Vector3 desired = DrawnPose::Position(*target) + frame * followOffset;
    if (!damp) {
        state.position = desired;
        return;
    }
    // Damp each axis of the binding's frame on its own, so a camera can trail along the target's
    // heading yet stay level with it.
    Vector3 step = Quaternion::Inverse(frame) * (desired - state.position);
    // A damping of 0 closes that axis's whole gap in this frame while the others still ease.
    step.x *= DampFraction(damping.x, deltaTime);
    step.y *= DampFraction(damping.y, deltaTime);
    step.z *= DampFraction(damping.z, deltaTime);
    state.position += frame * step;
}

void VirtualCamera::ComputeAim(CameraState& state, float deltaTime, bool damp) {
    Transform* target = LookAt.get();
    if (!target) {
        state.rotation = transform().rotation();
        return;
    }
    const Vector3 point = DrawnPose::Position(*target) + target->rotation() * trackedObjectOffset;
    const Vector3 direction = point - state.position;
    // The limit is on the squared length, so it applies within 0.0001 units, where the direction
    // is too short to aim by.
    if (direction.sqrMagnitude() < 1e-8f) return;  // on top of the target: keep the last aim
    const Quaternion desired = Quaternion::LookRotation(direction, Vector3::up());
    state.rotation = damp ? Quaternion::Slerp(state.rotation, desired, DampFraction(lookAtDamping, deltaTime)) : desired;
}

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
    t.Inherits<VirtualCameraBase>()
        .Field("bindingMode", &VirtualCamera::bindingMode)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("damping", &VirtualCamera::damping)
        .Field("trackedObjectOffset", &VirtualCamera::trackedObjectOffset)
        .Field("lookAtDamping", &VirtualCamera::lookAtDamping);
}

}  // namespace vuvad
