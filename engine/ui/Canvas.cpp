#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TransformFeed.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputSystem.h"

namespace vuvad {

namespace {
Vector2 gScreen{1280.0f, 720.0f};
std::uint64_t gCanvasSerial = 0;

std::vector<Ref<Canvas>>& EnabledCanvases() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

void RefreshRect(Component& c) {
    if (auto* r = c.GetComponent<RectTransform>()) r->Refresh();
}
}  // namespace

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    const Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    auto* scaler = root->GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->ScaleFor(gScreen) : 1.0f;
}

Vector2 Canvas::ScreenSize() { return gScreen; }

void Canvas::SetScreenSize(Vector2 pixels) {
    gScreen = Vector2(std::max(pixels.x, 0.0f), std::max(pixels.y, 0.0f));
    for (Canvas* c : RootsInDrawOrder()) c->laidOutScale_ = 0;  // lays every canvas out again
    LayoutAll();
}

std::vector<Canvas*> Canvas::RootsInDrawOrder() {
    auto& list = EnabledCanvases();
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    for (auto& ref : list)
        if (Canvas* c = ref.get(); c->isActiveAndEnabled() && !c->IsPendingDestroy() && c->isRootCanvas())
            out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->serial_ < b->serial_;
    });
    return out;
}

// Rectangles follow their anchors when something moved, re-parented or changed size; setters lay
// their own subtree out at once, so what is left is transform moves and a new screen scale.
void Canvas::LayoutAll() {
    UIInputSystem* ui = UIInputSystem::Get();
    const bool all = !ui || !ui->laidOut_;  // moves before the feed existed are not in it
    if (ui) ui->laidOut_ = true;
    for (Canvas* c : RootsInDrawOrder())
        if (float scale = c->scaleFactor(); all || scale != c->laidOutScale_) {
            c->laidOutScale_ = scale;
            RefreshRect(*c);
        }
    if (!ui) return;  // nobody keeps the moves: everything was laid out
    ui->movedSinceLayout_.Drain([](Transform& t) {
        if (auto* r = t.gameObject().GetComponent<RectTransform>()) r->Refresh();
    });
}

void Canvas::Awake() {
    serial_ = ++gCanvasSerial;
    RequireRectTransform(gameObject());
}

void Canvas::OnEnable() {
    EnabledCanvases().emplace_back(this);
    laidOutScale_ = scaleFactor();
    RefreshRect(*this);
}

void Canvas::OnDisable() {
    std::erase_if(EnabledCanvases(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    float scale = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        scale = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        float w = screen.x / referenceResolution.x, h = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blended in log space, so matching halfway between a 2x and a 0.5x screen gives 1.
                float m = Mathf::Clamp01(matchWidthOrHeight);
                scale = std::exp2(std::log2(w) * (1.0f - m) + std::log2(h) * m);
                break;
            }
            case ScreenMatchMode::Expand: scale = std::min(w, h); break;
            case ScreenMatchMode::Shrink: scale = std::max(w, h); break;
        }
    }
    // A zero or broken scale would make the canvas infinitely large.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

void CanvasScaler::OnEnable() { RefreshRect(*this); }
void CanvasScaler::OnDisable() { RefreshRect(*this); }

}  // namespace vuvad
