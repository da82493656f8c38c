// SDL events into the engine's input queue: no window needed.
#include <gtest/gtest.h>

#include "engine/input/InputEvents.h"
#include "engine/render/gl/SdlInput.h"

namespace vuvad::gl {
namespace {

// A 640 x 360 window drawn at twice the pixels, as on a high-density screen.
constexpr ViewGeometry kView{640, 360, 1280, 720};

// SDL_Event is a union, so the coordinates must go into the member that matches the type: `motion`
// for moves, `button` for presses and releases. For a move the `button` argument is dropped.
// Positions are window units counted from the top left.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Finger positions are fractions of the window, 0 to 1 from the top left, not window units. With
// kView, (0.5, 0.25) becomes x = 0.5 * 1280 = 640 and y = (1 - 0.25) * 720 = 540.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the key symbol is filled in; the scancode and modifiers stay zero, so the tests pin down a
// mapping that goes by `sym`.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL reports a flipped wheel with its sign reversed, so one notch of 1 with `flipped` set is
// expected to reach the queue as -1.
SDL_Event Wheel(int y, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event Window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// Takes the queue's contents as text and empties it, so each call returns just what arrived since
// the last one. The clearing comes after the loop because the loop refers to events still in the
// queue.
std::vector<std::string> Queued() {
    std::vector<std::string> out;
    for (const InputEvent& e : InputEvents::Queue()) out.push_back(Describe(e));
    InputEvents::Clear();
    return out;
}

// Uses the same Describe as Queued, so both sides compare as readable text, order included. A
// field that Describe left out would not be compared.
std::vector<std::string> Expected(std::initializer_list<InputEvent> events) {
    std::vector<std::string> out;
    for (const InputEvent& e : events) out.push_back(Describe(e));
    return out;
}

struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
};

class SdlInputTest : public ::testing::Test {
protected:
    // The queue is reached through static calls and outlives any one test, so it is emptied on
    // both sides: events left here would otherwise show up in the next test's Queued().
    void SetUp() override { InputEvents::Clear(); }
    void TearDown() override { InputEvents::Clear(); }
    SdlInput input;
    WindowActions actions;
};

TEST_F(SdlInputTest, DevicesBecomePointersKeysAndWheelNotches) {
    // Window y 20 is 339 rows above the bottom of a 360-high window: 678 pixels at twice the density.
    const std::vector<Case> cases = {
        {"left button is pointer 0, y from the bottom, in pixels",
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEMOTION, 30, 20), Mouse(SDL_MOUSEBUTTONUP, 30, 40)},
         Expected({InputEvent::PointerDown(0, 20, 678), InputEvent::PointerMove(0, 60, 678), InputEvent::PointerUp(0, 60, 638)})},
        {"mouse events SDL makes from touches are left to the finger events",
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), Mouse(SDL_MOUSEMOTION, 1, 1, 0, SDL_TOUCH_MOUSEID)},
         {}},
        {"the first finger is pointer 0, the next pointer 1; the mouse waits while finger 0 is down",
         {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f), Mouse(SDL_MOUSEBUTTONDOWN, 1, 1),
          Finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), Finger(SDL_FINGERUP, 7, 0.5f, 0.25f)},
         Expected({InputEvent::PointerDown(0, 640, 540), InputEvent::PointerDown(1, 320, 360), InputEvent::PointerMove(1, 640, 360),
                   InputEvent::PointerUp(0, 640, 540)})},
        {"a finger landing while the mouse is down is pointer 1",
         {Mouse(SDL_MOUSEBUTTONDOWN, 0, 359), Finger(SDL_FINGERDOWN, 3, 0.0f, 0.0f)},
         Expected({InputEvent::PointerDown(0, 0, 0), InputEvent::PointerDown(1, 0, 720)})},
        {"right and middle buttons are keys",
         {Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), Mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT),
          Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_MIDDLE)},
         Expected({InputEvent::KeyDown(KeyCode::Mouse1), InputEvent::KeyUp(KeyCode::Mouse1), InputEvent::KeyDown(KeyCode::Mouse2)})},
        {"the wheel counts notches away from the user",
         {Wheel(2, false), Wheel(1, true)},
         Expected({InputEvent::Wheel(2), InputEvent::Wheel(-1)})},
        {"keys map to key codes; repeats and unknown keys are dropped",
         {Key(SDL_KEYDOWN, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_LEFT, true), Key(SDL_KEYDOWN, SDLK_c), Key(SDL_KEYDOWN, SDLK_CAPSLOCK),
          Key(SDL_KEYUP, SDLK_LEFT), Key(SDL_KEYDOWN, SDLK_7), Key(SDL_KEYDOWN, SDLK_ESCAPE)},
         Expected({InputEvent::KeyDown(KeyCode::LeftArrow), InputEvent::KeyDown(KeyCode::C), InputEvent::KeyUp(KeyCode::LeftArrow),
                   InputEvent::KeyDown(KeyCode::Alpha7), InputEvent::KeyDown(KeyCode::Escape)})},
        {"a release never pressed here is not passed on",
         {Key(SDL_KEYUP, SDLK_SPACE), Mouse(SDL_MOUSEBUTTONUP, 1, 1), Finger(SDL_FINGERUP, 4, 0.1f, 0.1f)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What is held carries over inside an SdlInput, so each case gets its own. The case with a
        // finger landing leaves the mouse button down; with a shared object, the lone mouse
        // release in the last case would then count as a real one and be queued.
        SdlInput fresh;
        // The `true` lets device events through; the scripted run in the next test passes false.
        for (const SDL_Event& e : c.events) fresh.Handle(e, kView, true, actions);
        EXPECT_EQ(Queued(), c.expected);
    }
}

TEST_F(SdlInputTest, WindowHappeningsAreActionsNotInput) {
    input.Handle(Key(SDL_KEYDOWN, SDLK_F11), kView, true, actions);
    input.Handle(Key(SDL_KEYUP, SDLK_F11), kView, true, actions);
    // The flags are only ever set here and nothing resets them between calls, so each expectation
    // follows directly after the event that should raise its flag.
    EXPECT_TRUE(actions.toggleFullscreen);
    input.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), kView, true, actions);
    EXPECT_TRUE(actions.focusLost);
    input.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED), kView, true, actions);
    EXPECT_TRUE(actions.focusGained);
    // Has to come before the close event: once `quit` is set it would stay set.
    EXPECT_FALSE(actions.quit);
    input.Handle(Window(SDL_WINDOWEVENT_CLOSE), kView, true, actions);
    EXPECT_TRUE(actions.quit);
    // Covers everything above at once: neither F11's press and release nor the window events may
    // leave anything in the queue.
    EXPECT_TRUE(Queued().empty());

    // A run driven by a script hears the window but not the devices.
    WindowActions scripted;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // With the flag false, the click and the key are swallowed, while SDL_QUIT still sets `quit`.
    // SDL_QUIT and the window's close event are separate events that end in the same action.
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), kView, false, scripted);
    input.Handle(Key(SDL_KEYDOWN, SDLK_a), kView, false, scripted);
    input.Handle(quit, kView, false, scripted);
    EXPECT_TRUE(scripted.quit);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(SdlInputTest, LosingTheFocusLiftsWhatIsHeld) {
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), kView, true, actions);
    // The mouse already holds pointer 0, so this finger becomes pointer 1; that is why two cancels
    // are expected below.
    input.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), kView, true, actions);
    input.Handle(Key(SDL_KEYDOWN, SDLK_RIGHT), kView, true, actions);
    // Throws away the three presses so that the next Queued() holds only what ReleaseAll adds.
    Queued();
    // Pointers are cancelled rather than lifted, so a press cut short can be told from a finished
    // one; keys get an ordinary KeyUp. The order is fixed too: pointers first, then keys.
    input.ReleaseAll();
    EXPECT_EQ(Queued(), Expected({InputEvent::PointerCancel(0), InputEvent::PointerCancel(1), InputEvent::KeyUp(KeyCode::RightArrow)}));
    // Nothing is held any more: the later releases are not passed on.
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10), kView, true, actions);
    input.Handle(Key(SDL_KEYUP, SDLK_RIGHT), kView, true, actions);
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
}  // namespace vuvad::gl
