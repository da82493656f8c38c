#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenProjection.h"

namespace vuvad {

// One finger as the touch-gesture package describes it. Finger records are pooled and keep their
// address for the life of the input system, so a handler may hold a pointer to the finger it
// follows and compare it on release (a later touch may reuse the record, as in the package).
class LeanFinger {
public:
    int Index = 0;  // the pointer id; 0 is also the mouse
    float Age = 0;  // unscaled seconds since it landed
    bool Set = false;      // touching now
    bool LastSet = false;  // touching last frame
    bool Tap = false;      // lifted this frame quickly and close to where it landed
    bool StartedOverGui = false;
    Vector2 StartScreenPosition;
    Vector2 LastScreenPosition;
    Vector2 ScreenPosition;

    bool Down() const { return Set && !LastSet; }
    bool Up() const { return !Set && LastSet; }
    Vector2 ScreenDelta() const { return ScreenPosition - LastScreenPosition; }
    Vector2 SwipeScreenDelta() const { return ScreenPosition - StartScreenPosition; }
    bool IsOverGui() const { return Input::IsPointerOverUi(Index); }

    // Screen positions projected `distance` in front of the camera (the main camera when none is
    // given). Without any camera: an error is logged (once) and the zero vector returned.
    Vector3 GetWorldPosition(float distance, ScreenProjection camera = {}) const;
    Vector3 GetStartWorldPosition(float distance, ScreenProjection camera = {}) const;
    Vector3 GetLastWorldPosition(float distance, ScreenProjection camera = {}) const;
};

// The touch-gesture package's entry point. The input system updates the fingers at the start of
// every frame, before any Update, and raises per finger: down, update (every frame it is listed,
// including the frame it lifts), up, then tap. Events are static and outlive scenes: subscribe on
// enable, unsubscribe on disable. The component itself only lets scenes name it.
class LeanTouch : public Behaviour {
public:
    inline static Event<LeanFinger&> OnFingerDown;
    inline static Event<LeanFinger&> OnFingerUpdate;
    inline static Event<LeanFinger&> OnFingerUp;
    inline static Event<LeanFinger&> OnFingerTap;

    // Fingers touching now, plus those that lifted this frame; in landing order.
    inline static std::vector<LeanFinger*> Fingers;

    inline static float TapThreshold = 0.2f;    // seconds
    inline static float SwipeThreshold = 50.0f;  // pixels

    static std::vector<LeanFinger*> GetFingers(bool ignoreIfStartedOverGui, bool ignoreIfOverGui = false,
                                               int requiredFingerCount = 0);

    static void Describe(TypeBuilder<LeanTouch>&) {}

    // Input system internals.
    static void UpdateFingers(const std::vector<Touch>& touches, float unscaledDelta);
    static void Reset();
};
VUVAD_TYPE(LeanTouch, "LeanTouch");

}  // namespace vuvad
