/*
 * Builds input events, describes them as text and holds the queue they wait in. The builders fill
 * just the members their kind uses and leave the rest at their defaults. Push adds at the back
 * while the input system takes from the front, sometimes leaving a remainder for a later frame, so
 * events take effect in the order they were pushed.
 */
#include "engine/input/InputEvents.h"

#include <fmt/format.h>

namespace vuvad {

InputEvent InputEvent::PointerDown(int id, float x, float y) {
    return {.type = Type::PointerDown, .pointerId = id, .position = Vector2(x, y)};
}
InputEvent InputEvent::PointerMove(int id, float x, float y) {
    return {.type = Type::PointerMove, .pointerId = id, .position = Vector2(x, y)};
}
InputEvent InputEvent::PointerUp(int id) { return {.type = Type::PointerUp, .pointerId = id}; }
InputEvent InputEvent::PointerUp(int id, float x, float y) {
    return {.type = Type::PointerUp, .pointerId = id, .position = Vector2(x, y)};
}
InputEvent InputEvent::PointerCancel(int id) { return {.type = Type::PointerCancel, .pointerId = id}; }
InputEvent InputEvent::KeyDown(KeyCode key) { return {.type = Type::KeyDown, .key = key}; }
InputEvent InputEvent::KeyUp(KeyCode key) { return {.type = Type::KeyUp, .key = key}; }
InputEvent InputEvent::Wheel(float notches) { return {.type = Type::Wheel, .value = notches}; }
InputEvent InputEvent::AxisOverride(std::string axis, float value) {
    return {.type = Type::AxisOverride, .value = value, .axis = std::move(axis)};
}

std::string Describe(const InputEvent& e) {
    // The text brings its own leading space, so a lift without a position reads "up (pointer 0)"
    // and one with a position reads "up 1.5 2.5 (pointer 0)".
    auto pos = [&] { return e.position ? fmt::format(" {} {}", e.position->x, e.position->y) : std::string(); };
    switch (e.type) {
        case InputEvent::Type::PointerDown: return fmt::format("down{} (pointer {})", pos(), e.pointerId);
        case InputEvent::Type::PointerMove: return fmt::format("move{} (pointer {})", pos(), e.pointerId);
        case InputEvent::Type::PointerUp: return fmt::format("up{} (pointer {})", pos(), e.pointerId);
        case InputEvent::Type::PointerCancel: return fmt::format("cancel (pointer {})", e.pointerId);
        case InputEvent::Type::KeyDown: return fmt::format("key down {}", KeyCodeName(e.key));
        case InputEvent::Type::KeyUp: return fmt::format("key up {}", KeyCodeName(e.key));
        case InputEvent::Type::Wheel: return fmt::format("wheel {}", e.value);
        case InputEvent::Type::AxisOverride: return fmt::format("axis {} {}", e.axis, e.value);
    }
    return "?";
}

std::deque<InputEvent>& InputEvents::Queue() {
    // Built on first use, so a push made while another file's statics are being initialised still
    // finds a constructed queue.
    static std::deque<InputEvent> queue;
    return queue;
}

void InputEvents::Push(InputEvent event) { Queue().push_back(std::move(event)); }
std::size_t InputEvents::Pending() { return Queue().size(); }
void InputEvents::Clear() { Queue().clear(); }

}  // namespace vuvad
