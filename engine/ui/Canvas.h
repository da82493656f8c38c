#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Vector2.h"

namespace vuvad {

// A screen-space overlay canvas: the outermost one in a hierarchy covers the screen, scaled by
// the CanvasScaler beside it. A canvas inside another is laid out like any other rectangle.
class Canvas final : public Behaviour {
public:
    // Higher draws over lower; equal orders draw in the order the canvases woke.
    int sortingOrder = 0;

    bool isRootCanvas() const;
    // Screen pixels per canvas unit.
    float scaleFactor() const;

    // The screen the canvases cover, in pixels; the front end reports it (1280 x 720 until then).
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 pixels);

    // Enabled root canvases, the first drawn first (the last is on top).
    static std::vector<Canvas*> RootsInDrawOrder();
    // Brings every canvas's rectangles up to date (before hit-testing or drawing); costs nothing
    // when nothing moved.
    static void LayoutAll();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Canvas>& t) { t.Field("sortingOrder", &Canvas::sortingOrder); }

private:
    std::uint64_t serial_ = 0;
    float laidOutScale_ = 0;  // the scale factor of the last full layout
};
VUVAD_TYPE(Canvas, "Canvas");

// How a root canvas maps canvas units to screen pixels.
class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 = match width, 1 = match height

    // Screen pixels per canvas unit on a screen of this size.
    float ScaleFor(Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<CanvasScaler>& t);
};
VUVAD_TYPE(CanvasScaler, "CanvasScaler");

// Clips what lies under it to its rectangle: pointers outside it reach nothing inside.
class RectMask2D final : public Behaviour {
public:
    static void Describe(TypeBuilder<RectMask2D>&) {}
};
VUVAD_TYPE(RectMask2D, "RectMask2D");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
VUVAD_ENUM_NAMES(vuvad::CanvasScaler::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
