#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/TransformFeed.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace vuvad {

// Every enabled raycast-target graphic under the screen point, topmost first: higher canvas
// sorting order first, and within a canvas later siblings and children over what they follow.
// Inactive objects, disabled graphics and points outside a RectMask2D above them are skipped.
std::vector<Graphic*> RaycastUiAll(Vector2 screen);
Graphic* RaycastUi(Vector2 screen);

// Turns pointers into UI events once per frame, before the updates: press, release, click and
// drag go to the handlers above the topmost graphic under each pointer.
class UIInputSystem final : public EngineSystem {
public:
    using PointerSource = std::function<void(std::vector<UiPointer>&)>;

    // The engine's UI system, or null when none is installed.
    static UIInputSystem* Get();

    // Screen pixels a press must move before a drag starts.
    float dragThreshold = 10.0f;

    // Asked for the frame's pointers at the start of every frame (the input module, the front end).
    void SetPointerSource(PointerSource source) { source_ = std::move(source); }
    // Adds a pointer state to the next frame's (scripted input, tests).
    void Feed(const UiPointer& pointer) { queued_.push_back(pointer); }
    // Delivers pointer states now.
    void Process(const std::vector<UiPointer>& pointers);

    // The pointer is over a raycast target, so the game should leave it to the UI.
    bool IsPointerOverUI(int pointerId) const;
    // The last state seen of a pointer, or null.
    const PointerEventData* PointerData(int pointerId) const;

    void BeginFrame() override;
    void Render() override;
    void BeforeSceneUnload() override;

private:
    struct PointerState {
        PointerEventData data;
        bool seen = false;
        bool pressed = false;
    };
    void ProcessOne(const UiPointer& p);
    void Press(PointerState& s, GameObject* over);
    void Drag(PointerState& s, bool mayBegin);
    void Release(PointerState& s, GameObject* over);

    friend class Canvas;
    TransformFeed movedSinceLayout_;  // what the next layout looks at
    bool laidOut_ = false;
    std::map<int, PointerState> pointers_;
    std::vector<UiPointer> queued_;
    PointerSource source_;
};

}  // namespace vuvad
