/*
 * Finds shown objects for a bot and feeds its taps and steering into InputEvents. A tap spans two
 * calls: Tap sends the pointer down and remembers where, and a later Release sends it up at the
 * same point, so the pointer does not move in between.
 */
#include "game/bot/BotInput.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/InputEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLookup.h"

namespace game::bot {

bool Visible(const vuvad::GameObject* object) {
    return object && !object->IsPendingDestroy() && object->activeInHierarchy();
}

vuvad::GameObject* Child(vuvad::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    vuvad::Transform* t = vuvad::FindDeep(root->transform(), name);
    return t ? &t->gameObject() : nullptr;
}

std::optional<vuvad::Vector2> ScreenCentre(vuvad::GameObject* button) {
    if (!Visible(button)) return std::nullopt;
    auto* rect = button->GetComponent<vuvad::RectTransform>();
    if (!rect) return std::nullopt;
    // Brings the rectangle up to date, so the centre matches what the UI will hit-test.
    vuvad::Canvas::LayoutAll();
    const vuvad::Rect r = rect->ScreenRect();
    return vuvad::Vector2(r.x + r.width / 2, r.y + r.height / 2);
}

void TapFinger::Tap(vuvad::Vector2 at) {
    vuvad::InputEvents::PointerDown(0, at.x, at.y);
    down_ = at;
}

bool TapFinger::TapOn(vuvad::GameObject* button) {
    const auto at = ScreenCentre(button);
    if (at) Tap(*at);
    return at.has_value();
}

bool TapFinger::Release() {
    if (!down_) return false;
    vuvad::InputEvents::PointerUp(0, down_->x, down_->y);
    down_.reset();
    return true;
}

void SteeringStick::Steer(float axis) {
    // Compared with the last value written, not the last one asked for, so a slow drift still gets
    // through once it adds up.
    if (std::abs(axis - axis_) < 1e-4f) return;
    axis_ = axis;
    vuvad::InputEvents::AxisOverride("Horizontal", axis);
}

bool ScreenWatch::Look(std::string_view screen, double gameTime) {
    // An unchanged screen keeps its start time, which LookedAt measures from.
    if (screen == screen_) return false;
    screen_ = screen;
    since_ = gameTime;
    return true;
}

}  // namespace game::bot
