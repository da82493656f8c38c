#pragma once
#include <string>
#include <vector>

#include "engine/render/VirtualCamera.h"

namespace vuvad {

// A value driven by an input axis: Value += input x m_MaxSpeed per second, then wrapped into or
// clamped to [m_MinValue, m_MaxValue]. m_InputAxisValue is this frame's input; with an axis name
// and an installed reader it is read each frame, otherwise game code may set it.
struct AxisState {
    float Value = 0.0f;
    float m_MaxSpeed = 300.0f;
    std::string m_InputAxisName;
    float m_InputAxisValue = 0.0f;
    bool m_InvertInput = false;
    float m_MinValue = -180.0f;
    float m_MaxValue = 180.0f;
    bool m_Wrap = true;

    static void Describe(TypeBuilder<AxisState>& t);
};

// Brings the horizontal axis back to the target's heading once it had no input for m_WaitTime
// seconds, easing in with a smooth-damp of m_RecenteringTime (0: at once).
struct AxisRecentering {
    bool m_enabled = false;
    float m_WaitTime = 1.0f;
    float m_RecenteringTime = 2.0f;

    static void Describe(TypeBuilder<AxisRecentering>& t);
};

// One of the three rings the free-look camera moves between.
struct CameraOrbit {
    float m_Height = 0.0f;
    float m_Radius = 0.0f;

    static void Describe(TypeBuilder<CameraOrbit>& t);
};

// What "the target's heading" means for re-centring.
enum class HeadingDefinition { TargetForward, PositionDelta, WorldForward };

// Orbits the Follow target. m_XAxis is the heading in degrees (relative to the target's heading
// with LockToTargetWithWorldUp, the world heading with WorldSpace); m_YAxis runs 0..1 from the
// bottom ring through the middle one to the top. It looks at LookAt, or at Follow without one.
class FreeLookCamera : public VirtualCameraBase {
public:
    AxisState m_XAxis{0.0f, 300.0f, "Mouse X", 0.0f, false, -180.0f, 180.0f, true};
    AxisState m_YAxis{0.5f, 2.0f, "Mouse Y", 0.0f, false, 0.0f, 1.0f, false};
    AxisRecentering m_RecenterToTargetHeading;
    HeadingDefinition headingDefinition = HeadingDefinition::TargetForward;
    // Top, middle, bottom.
    std::vector<CameraOrbit> m_Orbits{{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}};
    // LockToTarget behaves as LockToTargetWithWorldUp: the orbit never tilts with its target.
    BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;

    // The height and radius at a y-axis value.
    CameraOrbit OrbitAt(float yValue) const;

    static void Describe(TypeBuilder<FreeLookCamera>& t);

protected:
    void ComputeBody(CameraState& state, float deltaTime, bool damp) override;
    void ComputeAim(CameraState& state, float deltaTime, bool damp) override;

private:
    float ReferenceYaw() const;
    float TargetHeading(bool damp);
    void Recenter(float deltaTime, float target);

    float secondsSinceInput_ = 0.0f;
    float recenterVelocity_ = 0.0f;
    Vector3 lastFollowPosition_;
    float lastHeading_ = 0.0f;
};
VUVAD_TYPE(FreeLookCamera, "FreeLookCamera");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::HeadingDefinition, "TargetForward", "PositionDelta", "WorldForward");
