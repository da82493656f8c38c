#pragma once
// The input system's working state; game code reads it through Input.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace vuvad::detail {

struct PointerState {
    int id = 0;
    Vector2 position;
    Vector2 previous;  // position at the start of this frame
    std::uint64_t order = 0;
    bool held = false;
    bool began = false;
    bool ended = false;
    bool cancelled = false;
    bool changedThisFrame = false;  // went down or up this frame
};

struct InputState {
    std::array<bool, kKeyCodeCount> held{}, down{}, up{}, changedThisFrame{};
    std::vector<PointerState> pointers;  // down, or lifted this frame; in order of landing
    std::uint64_t nextOrder = 1;
    Vector2 mousePosition;
    Vector2 mouseDelta;
    float wheel = 0;
    float frameDelta = 0;
    std::map<std::string, float, std::less<>> overrides;
    float keyHorizontal = 0, keyVertical = 0;  // smoothed key axes
    std::vector<Touch> touches;
    Vector2 screenSize{1280, 720};
    bool touchSupported = true;
    bool multiTouchEnabled = true;
    std::set<std::string, std::less<>> warnedAxes;
    std::set<std::string, std::less<>> controlAxes;  // names on-screen controls have published

    PointerState* FindPointer(int id);
    bool KeyHeld(KeyCode k) const { return held[static_cast<std::size_t>(k)]; }
};

InputState& State();
void ResetInputState();

// An on-screen control (touch pad, joystick) that the input system steps after the touches are
// known and that may publish named axes.
class OnScreenControl {
public:
    virtual ~OnScreenControl() = default;
    virtual void StepControl(const std::vector<Touch>& touches, float dt) = 0;
    // The value for `axis`, if this control publishes it.
    virtual bool AxisValue(std::string_view axis, float& value) const = 0;
};

void RegisterControl(OnScreenControl* control, std::initializer_list<std::string_view> axisNames);
void UnregisterControl(OnScreenControl* control);
const std::vector<OnScreenControl*>& Controls();

}  // namespace vuvad::detail
