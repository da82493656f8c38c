/*
 * Turns touches into named axis values through two on-screen controls. Each follows one finger,
 * taken when it lands inside the control's area and kept until it lifts, even if it leaves the
 * area. The touch pad works from that finger's travel per frame and decays when it rests, while
 * the joystick works from its offset to a centre. Enabling a control registers it to be stepped by
 * the input system each frame, and AxisValue reports what the last step left.
 */
#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/TouchPad.h"
#include "engine/math/Mathf.h"

namespace vuvad {
namespace {

// Normalised corners are fractions of the screen, resolved on each call so the area follows a
// resize: x from 0.5 to 1 on a 1280 wide screen gives 640 to 1280.
Rect ToScreen(Vector2 min, Vector2 max, bool normalized) {
    if (normalized) {
        Vector2 s = Input::screenSize();
        min = Vector2::Scale(min, s);
        max = Vector2::Scale(max, s);
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

const Touch* FindTouch(const std::vector<Touch>& touches, int id) {
    for (const Touch& t : touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// Looks at touches that began this frame, so a finger sliding in from outside does not grab the
// control.
const Touch* LandingIn(const std::vector<Touch>& touches, const Rect& area) {
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began && area.Contains(t.position)) return &t;
    return nullptr;
}

// A touch missing from the list counts as lifted, so a control cannot stay tied to a finger that
// vanished.
bool Lifted(const Touch* t) { return !t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled; }

// A control's value for `axis` when it publishes that axis under one of its two names.
bool Published(std::string_view axis, const std::string& horizontalName, const std::string& verticalName, Vector2 v,
               float& out) {
    // If both names are the same the horizontal value wins; out is left untouched when neither
    // matches.
    if (!horizontalName.empty() && axis == horizontalName) out = v.x;
    else if (!verticalName.empty() && axis == verticalName) out = v.y;
    else return false;
    return true;
}

float FromTravel(float travel, float current, float sensitivity, float decay, float dt) {
    if (travel != 0) return Mathf::Clamp(travel * sensitivity, -1.0f, 1.0f);
    return Mathf::MoveTowards(current, 0.0f, decay * dt);
}

}  // namespace

// ---- touch pad ----

void TouchPad::Describe(TypeBuilder<TouchPad>& t) {
    t.Field("areaMin", &TouchPad::areaMin)
        .Field("areaMax", &TouchPad::areaMax)
        .Field("normalizedArea", &TouchPad::normalizedArea)
        .Field("sensitivity", &TouchPad::sensitivity)
        .Field("decaySpeed", &TouchPad::decaySpeed)
        .Field("horizontalAxis", &TouchPad::horizontalAxis)
        .Field("verticalAxis", &TouchPad::verticalAxis);
}

// The registry holds raw pointers, so the control must leave it before its memory goes.
TouchPad::~TouchPad() { detail::UnregisterControl(this); }

Rect TouchPad::ScreenArea() const { return ToScreen(areaMin, areaMax, normalizedArea); }

void TouchPad::OnEffectiveEnabledChanged(bool nowEnabled) {
    if (nowEnabled) {
        detail::RegisterControl(this, {horizontalAxis, verticalAxis});
        return;
    }
    detail::UnregisterControl(this);
    // Zeroed at once, since a control that is no longer registered gets no more steps in which to
    // decay.
    horizontal_ = vertical_ = 0;
    fingerId_ = -1;
}

void TouchPad::StepControl(const std::vector<Touch>& touches, float dt) {
    Vector2 travel;
    if (fingerId_ >= 0) {
        const Touch* t = FindTouch(touches, fingerId_);
        // The finger is let go, yet its travel is still read below, so motion in the lifting frame
        // counts.
        if (Lifted(t)) fingerId_ = -1;
        if (t) travel = t->deltaPosition;
    } else if (const Touch* t = LandingIn(touches, ScreenArea())) {
        fingerId_ = t->fingerId;
    }
    horizontal_ = FromTravel(travel.x, horizontal_, sensitivity, decaySpeed, dt);
    vertical_ = FromTravel(travel.y, vertical_, sensitivity, decaySpeed, dt);
}

bool TouchPad::AxisValue(std::string_view axis, float& value) const {
    return Published(axis, horizontalAxis, verticalAxis, Vector2(horizontal_, vertical_), value);
}

// ---- joystick ----

void Joystick::Describe(TypeBuilder<Joystick>& t) {
    t.Field("areaMin", &Joystick::areaMin)
        .Field("areaMax", &Joystick::areaMax)
        .Field("normalizedArea", &Joystick::normalizedArea)
        .Field("floating", &Joystick::floating)
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("horizontalAxis", &Joystick::horizontalAxis)
        .Field("verticalAxis", &Joystick::verticalAxis);
}

Joystick::~Joystick() { detail::UnregisterControl(this); }

Rect Joystick::ScreenArea() const { return ToScreen(areaMin, areaMax, normalizedArea); }

void Joystick::OnEffectiveEnabledChanged(bool nowEnabled) {
    if (nowEnabled) {
        detail::RegisterControl(this, {horizontalAxis, verticalAxis});
        center_ = ScreenArea().center();
        return;
    }
    detail::UnregisterControl(this);
    direction_ = Vector2::zero();
    fingerId_ = -1;
}

void Joystick::StepControl(const std::vector<Touch>& touches, float /*dt*/) {
    const Touch* t = nullptr;
    if (fingerId_ >= 0) {
        t = FindTouch(touches, fingerId_);
    } else if ((t = LandingIn(touches, ScreenArea()))) {
        fingerId_ = t->fingerId;
        // A floating stick centres under the finger and starts at zero; a fixed one deflects at
        // once when touched off centre.
        center_ = floating ? t->position : ScreenArea().center();
    }
    if (fingerId_ < 0) return;
    // Here a null t means the followed touch vanished. Past this test t is not null.
    if (Lifted(t)) {
        fingerId_ = -1;
        direction_ = Vector2::zero();
        if (!floating) center_ = ScreenArea().center();
        return;
    }
    // With handleRange 50, a finger 30 right and 40 up gives (0.6, 0.8); one 100 right gives (2,
    // 0), cut back to (1, 0).
    Vector2 offset = handleRange > 0 ? (t->position - center_) / handleRange : Vector2::zero();
    float length = offset.magnitude();
    if (length > 1) offset = offset / length;
    // The dead zone is not rescaled, so with 0.2 the output jumps from 0 to a length of 0.2 at its
    // edge.
    direction_ = length < deadZone || length == 0 ? Vector2::zero() : offset;
}

bool Joystick::AxisValue(std::string_view axis, float& value) const {
    return Published(axis, horizontalAxis, verticalAxis, direction_, value);
}

}  // namespace vuvad
