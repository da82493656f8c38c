#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/input/InputState.h"
#include "engine/math/Rect.h"

namespace vuvad {

// An on-screen drag area. A finger that lands inside it is followed (even outside) until it lifts;
// each frame its travel, times `sensitivity` per pixel and clamped to −1..1, is the pad's value.
// While the finger rests or after it lifts the value falls back to 0 at `decaySpeed` per second.
// The value feeds the named axes ("Horizontal" by default) while the pad is enabled and shown.
class TouchPad : public Behaviour, public detail::OnScreenControl {
public:
    // Screen area corners, as fractions of the screen (normalizedArea) or in pixels.
    Vector2 areaMin{0, 0};
    Vector2 areaMax{1, 1};
    bool normalizedArea = true;
    float sensitivity = 0.1f;     // axis units per pixel of travel in one frame
    float decaySpeed = 5.0f;      // axis units per second back to 0
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis;     // empty: publishes no vertical axis

    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    bool isPressed() const { return fingerId_ >= 0; }
    int fingerId() const { return fingerId_; }
    Rect ScreenArea() const;

    static void Describe(TypeBuilder<TouchPad>& t);

    ~TouchPad() override;
    void StepControl(const std::vector<Touch>& touches, float dt) override;
    bool AxisValue(std::string_view axis, float& value) const override;

protected:
    void OnEffectiveEnabledChanged(bool nowEnabled) override;

private:
    float horizontal_ = 0, vertical_ = 0;
    int fingerId_ = -1;
};
VUVAD_TYPE(TouchPad, "TouchPad");

// An on-screen stick. A finger that lands in `area` grabs it; the handle's offset from the centre
// (where the finger landed when `floating`, else the area's centre), divided by `handleRange`
// pixels and limited to length 1, is Direction; lengths below `deadZone` read as zero. Lifting
// the finger recentres it.
class Joystick : public Behaviour, public detail::OnScreenControl {
public:
    Vector2 areaMin{0, 0};
    Vector2 areaMax{1, 1};
    bool normalizedArea = true;
    bool floating = true;
    float handleRange = 100.0f;  // pixels
    float deadZone = 0.0f;       // 0..1
    std::string horizontalAxis;  // empty: publishes no axis
    std::string verticalAxis;

    float Horizontal() const { return direction_.x; }
    float Vertical() const { return direction_.y; }
    Vector2 Direction() const { return direction_; }
    bool isPressed() const { return fingerId_ >= 0; }
    Vector2 center() const { return center_; }
    // Where the handle is drawn, in screen pixels.
    Vector2 HandlePosition() const { return center_ + direction_ * handleRange; }
    Rect ScreenArea() const;

    static void Describe(TypeBuilder<Joystick>& t);

    ~Joystick() override;
    void StepControl(const std::vector<Touch>& touches, float dt) override;
    bool AxisValue(std::string_view axis, float& value) const override;

protected:
    void OnEffectiveEnabledChanged(bool nowEnabled) override;

private:
    Vector2 direction_;
    Vector2 center_;
    int fingerId_ = -1;
};
VUVAD_TYPE(Joystick, "Joystick");

}  // namespace vuvad
