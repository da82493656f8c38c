#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vuvad {

class Canvas;

// The layout rectangle of a UI object. It sits beside the object's Transform and keeps the
// Transform's local x and y equal to the point its anchors and anchored position give, so that
// world space under a screen canvas is screen pixels. Moving the Transform directly (a tween,
// SetPosition, re-parenting) is adopted as a new anchored position.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    // Lower left, upper left, upper right, lower right: in world space, which under a screen
    // canvas is screen pixels.
    std::array<Vector3, 4> WorldCorners() const;
    // The screen-pixel bounds of the world corners.
    Rect ScreenRect() const;
    // The screen point on this rectangle's plane in local units; false when the plane is edge-on
    // or the rectangle is scaled flat.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The parent's rectangle component, if the parent has one.
    RectTransform* parentRect() const;
    // The screen canvas this rectangle lies under (the outermost one), or null.
    Canvas* rootCanvas() const;

    // Brings the Transforms of this rectangle and everything laid out under it up to date.
    void Refresh();

    void Awake() override;

    static void Describe(TypeBuilder<RectTransform>& t);

private:
    bool DrivenByCanvas() const;
    Vector2 AnchorReference() const;
    void Sync();
    void SyncChain() const;
    void Set(Vector2& member, Vector2 value);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
    // The local x and y last written to the Transform: anything else there was put by someone else.
    float writtenX_ = 0.0f, writtenY_ = 0.0f;
    bool synced_ = false;
};
VUVAD_TYPE(RectTransform, "RectTransform");

// The object's rectangle, added when missing.
RectTransform& RequireRectTransform(GameObject& object);

}  // namespace vuvad
