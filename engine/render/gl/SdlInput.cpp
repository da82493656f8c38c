/*
 * Turns SDL events into calls to InputEvents and into flags in WindowActions. Window events, quit
 * and F11 are handled whether or not the game is being fed; other keys, the mouse and touch reach
 * it while feedGame is true. Mouse and fingers share one set of pointer ids, with the left button
 * as pointer 0, and heldKeys_, mouseDown_ and fingers_ remember which presses were passed on. A
 * release is forwarded when its press was, and ReleaseAll ends whatever is still held.
 */
#include "engine/render/gl/SdlInput.h"

#include <SDL_touch.h>

#include "engine/input/InputEvents.h"

namespace vuvad::gl {

// The three range checks add the distance from the first key of the range, so SDLK_c becomes
// KeyCode::A + 2. This needs the letters, digits and F keys to be consecutive in KeyCode. A key
// outside the ranges and the switch gives nullopt, which Handle drops.
std::optional<KeyCode> KeyCodeFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        // The phone's back button arrives as this on some desktops.
        case SDLK_AC_BACK: return KeyCode::Escape;
        default: return std::nullopt;
    }
}

// Scales window units to drawable pixels and flips y so that 0 is the bottom row. With an 800x600
// window and a 1600x1200 drawable, (100, 599) gives (200, 0) and (100, 0) gives (200, 1198). The
// max keeps a window of zero size from dividing by zero.
Vector2 SdlInput::ToScreen(int x, int y, const ViewGeometry& v) {
    const float sx = static_cast<float>(v.drawableWidth) / static_cast<float>(std::max(v.windowWidth, 1));
    const float sy = static_cast<float>(v.drawableHeight) / static_cast<float>(std::max(v.windowHeight, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(v.windowHeight - 1 - y) * sy};
}

// Returns the lowest id no finger holds, skipping 0 while the left button is down. Fingers on 0
// and 2 give 1.
int SdlInput::FreePointerId() const {
    for (int id = mouseDown_ ? 1 : 0;; ++id) {
        bool used = false;
        for (const auto& [finger, pointer] : fingers_) used = used || pointer == id;
        if (!used) return id;
    }
}

void SdlInput::Handle(const SDL_Event& e, const ViewGeometry& view, bool feedGame, WindowActions& actions) {
    switch (e.type) {
        case SDL_QUIT:
            actions.quit = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) actions.focusLost = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) actions.focusGained = true;
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE) actions.quit = true;
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Taken before the feedGame test, so the game gets neither the press nor the release.
            // Ignoring repeats makes a held F11 toggle once.
            if (e.key.keysym.sym == SDLK_F11) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) actions.toggleFullscreen = true;
                return;
            }
            // While feedGame is false releases are dropped too, so a key pressed earlier stays in
            // heldKeys_ until ReleaseAll or a later release.
            if (!feedGame || e.key.repeat) return;
            auto key = KeyCodeFromSdl(e.key.keysym.sym);
            if (!key) return;
            if (e.type == SDL_KEYDOWN) {
                heldKeys_.insert(*key);
                InputEvents::KeyDown(*key);
            } else if (heldKeys_.erase(*key)) {
                InputEvents::KeyUp(*key);
            }
            return;
        }
        default: break;
    }
    if (!feedGame) return;

    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
            mouse_ = ToScreen(e.motion.x, e.motion.y, view);
            InputEvents::PointerMove(0, mouse_.x, mouse_.y);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also make mouse events out of touches; passing them on would turn one touch
            // into two pointers.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            mouse_ = ToScreen(e.button.x, e.button.y, view);
            if (e.button.button == SDL_BUTTON_LEFT) {
                // When a finger holds pointer 0, mouseDown_ stays false, so the release of this
                // press sends nothing either.
                if (down && !mouseDown_) {
                    // A finger already acting as pointer 0 keeps it; the mouse waits its turn.
                    for (const auto& [finger, pointer] : fingers_)
                        if (pointer == 0) return;
                    mouseDown_ = true;
                    InputEvents::PointerDown(0, mouse_.x, mouse_.y);
                } else if (!down && mouseDown_) {
                    mouseDown_ = false;
                    InputEvents::PointerUp(0, mouse_.x, mouse_.y);
                }
            } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                // These buttons go out as keys and share heldKeys_ with the keyboard, so
                // ReleaseAll lets them go as well.
                const KeyCode k = e.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1 : KeyCode::Mouse2;
                if (down && heldKeys_.insert(k).second) InputEvents::KeyDown(k);
                else if (!down && heldKeys_.erase(k)) InputEvents::KeyUp(k);
            }
            return;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, which the factor undoes. Purely
            // horizontal scrolling has y = 0 and sends nothing.
            const float notches = static_cast<float>(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            if (notches != 0.0f) InputEvents::Wheel(notches);
            return;
        }
        case SDL_FINGERDOWN: {
            if (fingers_.count(e.tfinger.fingerId)) return;
            const int id = FreePointerId();
            fingers_[e.tfinger.fingerId] = id;
            // Finger positions are fractions of the window with y downwards, so they need no
            // window size: (0.25, 0.2) on a 1000x500 drawable is (250, 400).
            InputEvents::PointerDown(id, e.tfinger.x * static_cast<float>(view.drawableWidth),
                                     (1.0f - e.tfinger.y) * static_cast<float>(view.drawableHeight));
            return;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            // The finger's press was not passed on, or ReleaseAll has already cancelled it.
            if (it == fingers_.end()) return;
            const float x = e.tfinger.x * static_cast<float>(view.drawableWidth);
            const float y = (1.0f - e.tfinger.y) * static_cast<float>(view.drawableHeight);
            if (e.type == SDL_FINGERMOTION) {
                InputEvents::PointerMove(it->second, x, y);
            } else {
                InputEvents::PointerUp(it->second, x, y);
                // Frees the id for the next finger, after PointerUp has read it.
                fingers_.erase(it);
            }
            return;
        }
        default: return;
    }
}

// Pointers are cancelled rather than lifted, while keys get an ordinary KeyUp. Pointer 0 is not
// cancelled twice, since the mouse and a finger never hold it together. With the records empty,
// the real releases that follow send nothing, and a key still held down needs a fresh press
// because repeats are ignored.
void SdlInput::ReleaseAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        InputEvents::PointerCancel(0);
    }
    for (const auto& [finger, pointer] : fingers_) InputEvents::PointerCancel(pointer);
    fingers_.clear();
    for (KeyCode k : heldKeys_) InputEvents::KeyUp(k);
    heldKeys_.clear();
}

}  // namespace vuvad::gl
