#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace vuvad {

// One pointer's state for one frame, as the input module or the front end reports it.
// Screen pixels, origin at the lower left, y up. A pressed pointer reported neither held nor
// released counts as released.
struct UiPointer {
    int pointerId = 0;
    Vector2 position;
    bool down = false;  // went down this frame
    bool held = false;  // is down (the down frame included)
    bool up = false;    // was released this frame
    int button = 0;     // 0 = primary (left button or a touch)
};

// What a UI handler learns about a pointer. Positions are screen pixels.
struct PointerEventData {
    int pointerId = 0;
    int button = 0;
    Vector2 position;
    Vector2 delta;          // since the previous frame
    Vector2 pressPosition;  // where the current press began
    Ref<GameObject> pointerEnter;     // topmost raycast target under the pointer now
    Ref<GameObject> rawPointerPress;  // what the press hit
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    // A drag starts only past the system's threshold; a handler may switch that off.
    bool useDragThreshold = true;
};

// Handlers are found from the object under the pointer up through its parents: the first object
// with an active, enabled component of the interface takes the event, all of its such components.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Released over the same object that took the press, without a drag taking it away.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace vuvad
