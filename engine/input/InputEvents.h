#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace vuvad {

// One raw happening from a device or a script, in screen pixels with the origin bottom-left.
// Pointer 0 is the mouse (and the first finger); other ids are further fingers.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Wheel, AxisOverride };
    Type type = Type::PointerMove;
    int pointerId = 0;
    std::optional<Vector2> position{};  // pointer events; an up without one lifts where the pointer is
    KeyCode key = KeyCode::None;
    float value = 0;    // wheel notches (positive away from the user) or the axis value
    std::string axis{};  // AxisOverride

    static InputEvent PointerDown(int id, float x, float y);
    static InputEvent PointerMove(int id, float x, float y);
    static InputEvent PointerUp(int id);
    static InputEvent PointerUp(int id, float x, float y);
    static InputEvent PointerCancel(int id);
    static InputEvent KeyDown(KeyCode key);
    static InputEvent KeyUp(KeyCode key);
    static InputEvent Wheel(float notches);
    static InputEvent AxisOverride(std::string axis, float value);

    bool operator==(const InputEvent&) const = default;
};

std::string Describe(const InputEvent& e);

// The one queue every input source feeds: the window front end, scripts and bots push here, and
// the input system turns what is queued into the frame's state at the start of the next frame.
// Main thread only.
class InputEvents {
public:
    static void Push(InputEvent event);
    static void PointerDown(int id, float x, float y) { Push(InputEvent::PointerDown(id, x, y)); }
    static void PointerMove(int id, float x, float y) { Push(InputEvent::PointerMove(id, x, y)); }
    static void PointerUp(int id) { Push(InputEvent::PointerUp(id)); }
    static void PointerUp(int id, float x, float y) { Push(InputEvent::PointerUp(id, x, y)); }
    static void PointerCancel(int id) { Push(InputEvent::PointerCancel(id)); }
    static void KeyDown(KeyCode key) { Push(InputEvent::KeyDown(key)); }
    static void KeyUp(KeyCode key) { Push(InputEvent::KeyUp(key)); }
    static void Wheel(float notches) { Push(InputEvent::Wheel(notches)); }
    // Holds a named axis at `value` (combined with the keys and on-screen controls by the larger
    // magnitude) until the next override of that axis; 0 hands the axis back.
    static void AxisOverride(std::string axis, float value) { Push(InputEvent::AxisOverride(std::move(axis), value)); }

    static std::size_t Pending();
    static void Clear();
    static std::deque<InputEvent>& Queue();
};

}  // namespace vuvad
