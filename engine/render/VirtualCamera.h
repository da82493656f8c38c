#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vuvad {

// What a virtual camera computes each frame and a brain hands to the real camera.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

// The steps of one virtual-camera update, in order. Noise is never computed; the value exists so
// that extensions written for the full pipeline read naturally.
enum class CameraStage { Body, Aim, Noise, Finalize };

class VirtualCameraBase;

// Sits beside a virtual camera and adjusts its state after the stages run. Finalize comes last:
// what an extension writes there is what the brain shows.
class VirtualCameraExtension : public Behaviour {
public:
    virtual void PostPipelineStageCallback(VirtualCameraBase& vcam, CameraStage stage, CameraState& state,
                                           float deltaTime) = 0;
};

// How a follow offset turns with its target.
enum class BindingMode { LockToTargetWithWorldUp, LockToTarget, WorldSpace };

// A camera pose the rig can show. Of the active and enabled ones, the highest Priority drives the
// view; on a tie, the one activated (enabled or shown) last wins. Each update also moves the
// virtual camera's own transform to its computed pose.
class VirtualCameraBase : public Behaviour {
public:
    int Priority = 10;
    Ref<Transform> Follow;
    Ref<Transform> LookAt;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    const CameraState& state() const { return state_; }
    // Larger for a more recent activation.
    std::uint64_t activationOrder() const { return activationOrder_; }
    // The next update places the camera at once instead of easing from its last pose (a target that
    // teleported, a cut).
    void ResetDamping() { stateValid_ = false; }

    // Runs the stages and the extensions; the rig calls it once per frame for every enabled one.
    void UpdateCameraState(float deltaTime);

    static void Describe(TypeBuilder<VirtualCameraBase>& t);

protected:
    // `damp` is false on the first update after activation or ResetDamping.
    virtual void ComputeBody(CameraState& state, float deltaTime, bool damp) = 0;
    virtual void ComputeAim(CameraState& state, float deltaTime, bool damp) = 0;
    void OnEffectiveEnabledChanged(bool enabled) override;

private:
    void RunExtensions(CameraStage stage, CameraState& state, float deltaTime);
    CameraState state_;
    bool stateValid_ = false;
    std::uint64_t activationOrder_ = 0;
};
VUVAD_TYPE(VirtualCameraBase, "VirtualCameraBase");

// The fraction of the remaining distance to cover this frame so that 99% of a step is covered
// after `dampTime` seconds; 1 when dampTime is 0 or less.
float DampFraction(float dampTime, float deltaTime);

// Follows with an offset and aims at a target, each with damping.
class VirtualCamera : public VirtualCameraBase {
public:
    BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;
    Vector3 followOffset{0.0f, 0.0f, -10.0f};
    Vector3 damping{1.0f, 1.0f, 1.0f};  // seconds per axis of the binding's frame
    Vector3 trackedObjectOffset;        // in the look-at target's own space
    float lookAtDamping = 0.5f;         // seconds

    static void Describe(TypeBuilder<VirtualCamera>& t);

protected:
    void ComputeBody(CameraState& state, float deltaTime, bool damp) override;
    void ComputeAim(CameraState& state, float deltaTime, bool damp) override;
};
VUVAD_TYPE(VirtualCamera, "VirtualCamera");

// The active-and-enabled virtual camera of highest priority (latest activation on a tie); null when
// none is active.
VirtualCameraBase* HighestPriorityVirtualCamera();

// Where virtual cameras read named input axes ("Mouse X"). The input module installs a reader;
// without one (or for an empty name) nothing is read and game code may feed the axes itself.
using CameraAxisReader = std::function<float(const std::string& axisName)>;
void SetCameraAxisReader(CameraAxisReader reader);
bool ReadCameraAxis(const std::string& axisName, float& value);

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::BindingMode, "LockToTargetWithWorldUp", "LockToTarget", "WorldSpace");
