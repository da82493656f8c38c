#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vuvad {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger on the screen this frame, in screen pixels (origin bottom-left).
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // since the previous frame; zero on Began
    float deltaTime = 0;    // unscaled seconds since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The frame's input as game code reads it. The state changes only at the start of a frame (the
// input system drains the event queue then), so every component sees the same values all frame;
// "down" and "up" hold for exactly that one frame.
class Input {
public:
    // "Horizontal", "Vertical" (arrow keys and W/A/S/D, smoothed; on-screen controls and overrides
    // too), "Mouse X", "Mouse Y" (pointer 0 travel this frame × 0.1), "Mouse ScrollWheel"
    // (notches × 0.1), and any axis an on-screen control or an override names. An unknown name
    // warns once and reads 0.
    static float GetAxis(std::string_view name);
    // As GetAxis, without the key smoothing: −1, 0 or 1 from the keys.
    static float GetAxisRaw(std::string_view name);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // 0 = primary (pointer 0), 1 = secondary, 2 = middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pointer 0's last known position; z is 0.
    static Vector3 mousePosition();
    // Wheel notches this frame (y).
    static Vector2 mouseScrollDelta();

    // Pointer 0 counts as a finger while it is down, as with touches simulated by the mouse.
    static int touchCount();
    // An index outside 0..touchCount()-1 logs an error and gives a default touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static void SetTouchSupported(bool supported);
    // Off: a finger that lands while another is down is ignored until it lifts.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // The screen in pixels; the window front end sets it (normalised on-screen control areas use it).
    static Vector2 screenSize();
    static void SetScreenSize(float width, float height);

    // Filled by the UI layer: whether a pointer is over a widget that takes pointer events.
    // Cleared when the input system goes.
    static std::function<bool(int pointerId)> isPointerOverUi;
    static bool IsPointerOverUi(int pointerId);
};

}  // namespace vuvad
