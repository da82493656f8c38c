#pragma once
#include <SDL_events.h>

#include <map>
#include <optional>
#include <set>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace vuvad::gl {

// What a window event means to the frame loop besides input.
struct WindowActions {
    bool quit = false;
    bool toggleFullscreen = false;
    bool focusLost = false;
    bool focusGained = false;
};

// The window's size in event units and in pixels, to turn event positions into screen pixels.
struct ViewGeometry {
    int windowWidth = 1, windowHeight = 1;
    int drawableWidth = 1, drawableHeight = 1;
};

// Turns SDL events into the engine's input queue: the left mouse button and motion are pointer 0
// (the primary finger), touches are further pointers (the first one is pointer 0 while the mouse
// is up), the right and middle buttons are Mouse1 and Mouse2, the wheel is wheel notches and keys
// are key codes. Positions become screen pixels with the origin at the bottom-left. F11 toggles
// full screen and is not passed on.
class SdlInput {
public:
    // Input goes to the queue only when `feedGame` (a scripted run ignores the real devices).
    void Handle(const SDL_Event& event, const ViewGeometry& view, bool feedGame, WindowActions& actions);
    // Lifts every pointer and key this translator holds down, as when the window loses the focus.
    void ReleaseAll();

    static Vector2 ToScreen(int x, int y, const ViewGeometry& view);

private:
    int FreePointerId() const;

    bool mouseDown_ = false;
    Vector2 mouse_;
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> pointer id
    std::set<KeyCode> heldKeys_;
};

// Null for keys the game has no code for.
std::optional<KeyCode> KeyCodeFromSdl(SDL_Keycode key);

}  // namespace vuvad::gl
