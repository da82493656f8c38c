/*
 * Answers input queries from one shared InputState, which holds keys, pointers, touches and axis
 * values. Most Input methods are plain reads of it. Axis reads also ask the registered on-screen
 * controls and blend their values with keys, pointer travel and overrides. The primary mouse
 * button is read from pointer 0 rather than from the key arrays, and the key and button queries
 * redirect to each other to keep that consistent.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace vuvad {
namespace detail {

PointerState* InputState::FindPointer(int id) {
    for (auto& p : pointers)
        if (p.id == id) return &p;
    return nullptr;
}

InputState& State() {
    static InputState state;
    return state;
}

// Assigns a fresh state into the same static object, so references obtained from State() stay
// valid. Held keys, overrides, known axis names and issued warnings go back to their defaults.
void ResetInputState() {
    InputState& s = State();
    Vector2 screen = s.screenSize;
    s = InputState{};
    s.screenSize = screen;  // the window outlives engines
}

namespace {
// Built on first use, so a control can register at any point of start-up. The list holds plain
// pointers and owns nothing: a control must unregister before it is destroyed, or ReadAxis would
// call through a dangling pointer.
std::vector<OnScreenControl*>& ControlList() {
    static std::vector<OnScreenControl*> list;
    return list;
}
}  // namespace

// Registering a control again does not list it twice, but still adds its axis names. The names
// stay known after UnregisterControl, so an axis whose control has gone reads 0 without a warning.
void RegisterControl(OnScreenControl* control, std::initializer_list<std::string_view> axisNames) {
    auto& list = ControlList();
    if (std::find(list.begin(), list.end(), control) == list.end()) list.push_back(control);
    for (auto name : axisNames)
        if (!name.empty()) State().controlAxes.emplace(name);
}

void UnregisterControl(OnScreenControl* control) { std::erase(ControlList(), control); }

const std::vector<OnScreenControl*>& Controls() { return ControlList(); }

}  // namespace detail

using detail::State;

std::function<bool(int)> Input::isPointerOverUi;

namespace {

constexpr float kPointerAxisScale = 0.1f;

// Keeps a key code outside the enum's range from indexing the per-key arrays.
bool ValidKey(KeyCode key) { return static_cast<int>(key) >= 0 && static_cast<int>(key) < kKeyCodeCount; }

// The contribution with the larger magnitude wins, so a resting control never masks the keys.
void Consider(float& best, float candidate) {
    // On a tie the earlier candidate stays: keys at 1 and a control at -1 give 1.
    if (std::fabs(candidate) > std::fabs(best)) best = candidate;
}

// Starts from the built-in source for the name, if there is one, then lets controls and overrides
// compete with it through Consider. `raw` changes only the two key axes.
float ReadAxis(std::string_view name, bool raw) {
    auto& s = State();
    bool known = false;
    float value = 0;
    if (name == "Horizontal" || name == "Vertical") {
        known = true;
        if (raw) {
            bool horizontal = name == "Horizontal";
            bool plus = horizontal ? (s.KeyHeld(KeyCode::RightArrow) || s.KeyHeld(KeyCode::D))
                                   : (s.KeyHeld(KeyCode::UpArrow) || s.KeyHeld(KeyCode::W));
            bool minus = horizontal ? (s.KeyHeld(KeyCode::LeftArrow) || s.KeyHeld(KeyCode::A))
                                    : (s.KeyHeld(KeyCode::DownArrow) || s.KeyHeld(KeyCode::S));
            // Opposite keys cancel: both held give 1 - 1 = 0.
            value = static_cast<float>(plus) - static_cast<float>(minus);
        } else {
            value = name == "Horizontal" ? s.keyHorizontal : s.keyVertical;
        }
    } else if (name == "Mouse X") {
        known = true;
        value = s.mouseDelta.x * kPointerAxisScale;
    } else if (name == "Mouse Y") {
        known = true;
        value = s.mouseDelta.y * kPointerAxisScale;
    } else if (name == "Mouse ScrollWheel") {
        known = true;
        value = s.wheel * kPointerAxisScale;
    }
    // A control's value does not make the name known. Outside the built-in axes it counts only if
    // the name was registered or has an override; otherwise the check below returns 0.
    for (auto* control : detail::Controls()) {
        float v = 0;
        if (control->AxisValue(name, v)) Consider(value, v);
    }
    // An override competes rather than replaces: 0.5 against a held key's 1 leaves 1, while -1
    // against a resting 0 gives -1.
    if (auto it = s.overrides.find(name); it != s.overrides.end()) {
        known = true;
        Consider(value, it->second);
    }
    if (!known && !s.controlAxes.contains(name)) {
        // emplace reports true only on the first insertion, so a name polled each frame logs once.
        if (s.warnedAxes.emplace(name).second)
            Log::Warning("Input axis '" + std::string(name) + "' is not set up; it reads 0");
        return 0;
    }
    return value;
}

}  // namespace

float Input::GetAxis(std::string_view name) { return ReadAxis(name, false); }
float Input::GetAxisRaw(std::string_view name) { return ReadAxis(name, true); }

bool Input::GetKey(KeyCode key) {
    // Mouse0 is answered by pointer 0, so a finger and the left button read the same through
    // either query.
    if (key == KeyCode::Mouse0) return GetMouseButton(0);
    return ValidKey(key) && State().held[static_cast<std::size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    if (key == KeyCode::Mouse0) return GetMouseButtonDown(0);
    return ValidKey(key) && State().down[static_cast<std::size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    if (key == KeyCode::Mouse0) return GetMouseButtonUp(0);
    return ValidKey(key) && State().up[static_cast<std::size_t>(key)];
}

bool Input::anyKey() {
    const auto& s = State();
    // Pointer 0 is asked separately because its press is not looked up in the key arrays.
    return GetMouseButton(0) || std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    const auto& s = State();
    return GetMouseButtonDown(0) || std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; });
}

bool Input::GetMouseButton(int button) {
    if (button == 0) {
        auto* p = State().FindPointer(0);
        return p && p->held;
    }
    // Ends in the key arrays, since GetKey sends only Mouse0 back here. Other button numbers read
    // false.
    return (button == 1 || button == 2) && GetKey(button == 1 ? KeyCode::Mouse1 : KeyCode::Mouse2);
}
bool Input::GetMouseButtonDown(int button) {
    if (button == 0) {
        auto* p = State().FindPointer(0);
        return p && p->began;
    }
    return (button == 1 || button == 2) && GetKeyDown(button == 1 ? KeyCode::Mouse1 : KeyCode::Mouse2);
}
bool Input::GetMouseButtonUp(int button) {
    if (button == 0) {
        auto* p = State().FindPointer(0);
        // A cancelled pointer counts as released too, so code waiting for the up sees the press
        // end.
        return p && (p->ended || p->cancelled);
    }
    return (button == 1 || button == 2) && GetKeyUp(button == 1 ? KeyCode::Mouse1 : KeyCode::Mouse2);
}

Vector3 Input::mousePosition() {
    Vector2 p = State().mousePosition;
    return Vector3(p.x, p.y, 0);
}
Vector2 Input::mouseScrollDelta() { return Vector2(0, State().wheel); }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = State().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("GetTouch(" + std::to_string(index) + "): index out of bounds; " + std::to_string(t.size()) +
                   " touches this frame");
        return Touch{};
    }
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return State().touches; }
bool Input::touchSupported() { return State().touchSupported; }
void Input::SetTouchSupported(bool supported) { State().touchSupported = supported; }
bool Input::multiTouchEnabled() { return State().multiTouchEnabled; }
void Input::SetMultiTouchEnabled(bool enabled) { State().multiTouchEnabled = enabled; }
Vector2 Input::screenSize() { return State().screenSize; }
void Input::SetScreenSize(float width, float height) { State().screenSize = Vector2(width, height); }
// Calling an empty std::function throws, so with no UI callback set the answer is false.
bool Input::IsPointerOverUi(int pointerId) { return isPointerOverUi && isPointerOverUi(pointerId); }

}  // namespace vuvad
