/*
 * Builds the HUD as a tree of objects under one scaled canvas, with fixed sample values in place
 * of live game data. Rectangle places a box against a corner or edge of its parent, Caption fills
 * a box with text, and ButtonWith combines the two with an image and a button. Offsets and sizes
 * are canvas units, measured against the 1280 by 720 reference resolution.
 */
#include <string>

#include "MergeCourse.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace bench {

using namespace vuvad;

namespace {

// The anchor also serves as the pivot, so `position` is the gap between matching corners: anchor
// {1, 1} with {-20, -20} puts the box's top right corner 20 units in from its parent's. Both
// anchors are the same point, which makes the size delta the full size.
GameObject* Rectangle(GameObject* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    auto& r = RequireRectTransform(*o);
    r.SetAnchors(anchor, anchor);
    r.SetPivot(anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return o;
}

void Caption(GameObject* parent, const std::string& text, int size, TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject* o = GameObject::Create("Text", &parent->transform());
    auto& r = RequireRectTransform(*o);
    // Anchors spread from corner to corner with a zero size delta make the text area exactly as
    // large as its parent.
    r.SetAnchors(Vector2::zero(), Vector2::one());
    r.SetSizeDelta(Vector2::zero());
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color::white();
    t->alignment = alignment;
}

void ButtonWith(GameObject* parent, const char* name, Vector2 anchor, Vector2 position, const std::string& label) {
    GameObject* o = Rectangle(parent, name, anchor, position, {150, 64});
    auto* face = o->AddComponent<Image>();
    face->color = *Color::FromHex("#2E9E5B");
    o->AddComponent<Button>()->targetGraphic = face;
    Caption(o, label, 28);
}

}  // namespace

void BuildMergeHud() {
    GameObject* hud = GameObject::Create("HUD");
    hud->AddComponent<Canvas>();
    auto* scaler = hud->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    Canvas::LayoutAll();

    Caption(Rectangle(hud, "Level", {0.5f, 1}, {0, -16}, {420, 64}), "LEVEL 7", 46);
    GameObject* bar = Rectangle(hud, "Progress", {0.5f, 1}, {0, -88}, {360, 16});
    bar->AddComponent<Image>()->color = *Color::FromHex("#00000070");
    // Anchored at the bar's left end, so a change of width moves only the right end; 250 of 360
    // units shows about 69 percent.
    Image* fill = Rectangle(bar, "Fill", {0, 0}, {0, 0}, {250, 16})->AddComponent<Image>();
    fill->color = *Color::FromHex("#5AD27A");
    GameObject* coins = Rectangle(hud, "Coins", {1, 1}, {-20, -20}, {200, 56});
    coins->AddComponent<Image>()->color = *Color::FromHex("#00000090");
    Caption(coins, "1250", 36, TextAnchor::MiddleRight);
    ButtonWith(hud, "Settings", {0, 1}, {20, -20}, "设置");
    // 190 is the first button's offset of 20, its width of 150 and a gap of 20.
    ButtonWith(hud, "Pause", {0, 1}, {190, -20}, "暂停");
    ButtonWith(hud, "Magnet", {0, 0}, {20, 20}, "磁铁 200");
    ButtonWith(hud, "Shield", {0, 0}, {190, 20}, "护盾 300");
    ButtonWith(hud, "Upgrade", {1, 0}, {-20, 20}, "升级 500");
    Caption(Rectangle(hud, "Help", {0.5f, 0}, {0, 100}, {800, 40}), "左右拖动来控制球 · Drag to steer", 28);
}

}  // namespace bench
