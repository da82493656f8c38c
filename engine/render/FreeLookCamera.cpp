/*
 * Places a camera on a ring around its Follow target and turns it towards what it looks at.
 * ComputeBody steps both axes, updates the target's heading, recentres the horizontal axis once it
 * has idled long enough, and turns the two axis values into a position. ComputeAim takes its
 * direction from state.position, so the body has to be computed first. Idle time, damping
 * velocity, last target position and last heading carry over between frames.
 */
#include "engine/render/FreeLookCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DrawnPose.h"
#include "engine/core/GameObject.h"

namespace vuvad {
namespace {

// Wrapping covers the minimum but not the maximum: in -180..180, 190 becomes -180 + Repeat(370,
// 360) = -170. An empty or reversed range gives the minimum, which also keeps a zero length out of
// Repeat.
float Confine(const AxisState& a, float value) {
    const float range = a.m_MaxValue - a.m_MinValue;
    if (range <= 0.0f) return a.m_MinValue;
    if (a.m_Wrap) return a.m_MinValue + Mathf::Repeat(value - a.m_MinValue, range);
    return Mathf::Clamp(value, a.m_MinValue, a.m_MaxValue);
}

// Moves the axis by this frame's input; true when there was any.
bool StepAxis(AxisState& a, float deltaTime) {
    float read = 0.0f;
    // When nothing is read, m_InputAxisValue stays as it was, so a value set by game code keeps
    // acting every frame until it is changed.
    if (ReadCameraAxis(a.m_InputAxisName, read)) a.m_InputAxisValue = read;
    const float input = a.m_InvertInput ? -a.m_InputAxisValue : a.m_InputAxisValue;
    a.Value = Confine(a, a.Value + input * a.m_MaxSpeed * deltaTime);
    return input != 0.0f;
}

// x comes first so that 0 degrees is +z and 90 is +x, matching a yaw about the y axis.
float YawOf(Vector3 direction) { return std::atan2(direction.x, direction.z) * kRad2Deg; }

}  // namespace

CameraOrbit FreeLookCamera::OrbitAt(float yValue) const {
    if (m_Orbits.empty()) return {};
    // With fewer than three rings the last one stands in for those missing.
    auto ring = [&](std::size_t i) { return m_Orbits[std::min(i, m_Orbits.size() - 1)]; };
    const CameraOrbit top = ring(0), middle = ring(1), bottom = ring(2);
    const float y = Mathf::Clamp01(yValue);
    auto mix = [](CameraOrbit a, CameraOrbit b, float t) {
        return CameraOrbit{Mathf::Lerp(a.m_Height, b.m_Height, t), Mathf::Lerp(a.m_Radius, b.m_Radius, t)};
    };
    // Both halves meet at the middle ring. With the default rings, 0.25 lies halfway from bottom
    // to middle: height 1.45, radius 2.15.
    return y < 0.5f ? mix(bottom, middle, y * 2.0f) : mix(middle, top, (y - 0.5f) * 2.0f);
}

float FreeLookCamera::ReferenceYaw() const {
    Transform* target = Follow.get();
    if (!target || bindingMode == BindingMode::WorldSpace) return 0.0f;
    return target->eulerAngles().y;
}

// Follow must be set; ComputeBody checks it first.
float FreeLookCamera::TargetHeading(bool damp) {
    Transform* target = Follow.get();
    const Vector3 position = DrawnPose::Position(*target);
    switch (headingDefinition) {
        case HeadingDefinition::TargetForward: lastHeading_ = target->eulerAngles().y; break;
        case HeadingDefinition::WorldForward: lastHeading_ = 0.0f; break;
        case HeadingDefinition::PositionDelta: {
            Vector3 moved = position - lastFollowPosition_;
            moved.y = 0.0f;
            // A resting target keeps its last heading.
            if (!damp) lastHeading_ = target->eulerAngles().y;
            else if (moved.sqrMagnitude() > 1e-8f) lastHeading_ = YawOf(moved);
            break;
        }
    }
    // Stored under every heading definition and on every call, so PositionDelta measures one step
    // of movement even just after a switch to it.
    lastFollowPosition_ = position;
    return lastHeading_;
}

void FreeLookCamera::Recenter(float deltaTime, float target) {
    AxisState& a = m_XAxis;
    target = Confine(a, target);
    if (m_RecenterToTargetHeading.m_RecenteringTime < 0.001f) {
        a.Value = target;
        return;
    }
    // Damping the offset instead of the value takes the short way over the seam: from 170 to -170
    // the offset is -20, not 340, and Confine wraps the sum on the way.
    float offset = a.m_Wrap ? Mathf::DeltaAngle(target, a.Value) : a.Value - target;
    offset = Mathf::SmoothDamp(offset, 0.0f, recenterVelocity_, m_RecenterToTargetHeading.m_RecenteringTime, deltaTime);
    a.Value = Confine(a, target + offset);
}

void FreeLookCamera::ComputeBody(CameraState& state, float deltaTime, bool damp) {
    // Vertical input does not count here: only the horizontal axis restarts the wait and stops a
    // recentring under way.
    const bool turned = StepAxis(m_XAxis, deltaTime);
    StepAxis(m_YAxis, deltaTime);
    if (turned) {
        secondsSinceInput_ = 0.0f;
        recenterVelocity_ = 0.0f;
    } else {
        secondsSinceInput_ += deltaTime;
    }
    Transform* target = Follow.get();
    if (!target) {
        state.position = transform().position();
        return;
    }
    const float heading = TargetHeading(damp);
    const float reference = ReferenceYaw();
    // The axis is relative to the reference yaw, so that is taken off the heading. If both are the
    // target's own yaw, the axis returns to 0, behind the target.
    if (m_RecenterToTargetHeading.m_enabled && !turned &&
        secondsSinceInput_ >= m_RecenterToTargetHeading.m_WaitTime)
        Recenter(deltaTime, heading - reference);
    const CameraOrbit orbit = OrbitAt(m_YAxis.Value);
    state.position = DrawnPose::Position(*target) +
                     Quaternion::Euler(0.0f, reference + m_XAxis.Value, 0.0f) * Vector3(0.0f, orbit.m_Height, -orbit.m_Radius);
}

void FreeLookCamera::ComputeAim(CameraState& state, float /*deltaTime*/, bool /*damp*/) {
    Transform* target = LookAt ? LookAt.get() : Follow.get();
    if (!target) {
        state.rotation = transform().rotation();
        return;
    }
    const Vector3 direction = DrawnPose::Position(*target) - state.position;
    // With the camera practically on its target there is no direction to look in, so the rotation
    // already in state stays.
    if (direction.sqrMagnitude() >= 1e-8f) state.rotation = Quaternion::LookRotation(direction, Vector3::up());
}

void AxisState::Describe(TypeBuilder<AxisState>& t) {
    t.Field("Value", &AxisState::Value)
        .Field("m_MaxSpeed", &AxisState::m_MaxSpeed)
        .Field("m_InputAxisName", &AxisState::m_InputAxisName)
        .Field("m_InvertInput", &AxisState::m_InvertInput)
        .Field("m_MinValue", &AxisState::m_MinValue)
        .Field("m_MaxValue", &AxisState::m_MaxValue)
        .Field("m_Wrap", &AxisState::m_Wrap);
}

void AxisRecentering::Describe(TypeBuilder<AxisRecentering>& t) {
    t.Field("m_enabled", &AxisRecentering::m_enabled)
        .Field("m_WaitTime", &AxisRecentering::m_WaitTime)
        .Field("m_RecenteringTime", &AxisRecentering::m_RecenteringTime);
}

void CameraOrbit::Describe(TypeBuilder<CameraOrbit>& t) {
    t.Field("m_Height", &CameraOrbit::m_Height).Field("m_Radius", &CameraOrbit::m_Radius);
}

void FreeLookCamera::Describe(TypeBuilder<FreeLookCamera>& t) {
    t.Inherits<VirtualCameraBase>()
        .Field("m_XAxis", &FreeLookCamera::m_XAxis)
        .Field("m_YAxis", &FreeLookCamera::m_YAxis)
        .Field("m_RecenterToTargetHeading", &FreeLookCamera::m_RecenterToTargetHeading)
        .Field("headingDefinition", &FreeLookCamera::headingDefinition)
        .Field("m_Orbits", &FreeLookCamera::m_Orbits)
        .Field("bindingMode", &FreeLookCamera::bindingMode);
}

}  // namespace vuvad
