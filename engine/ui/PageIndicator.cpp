/*
 * Builds a centred row of dots and marks the one for the carousel's current page. Start creates a
 * dot for each page the carousel has at that moment, then shows the current one. LateUpdate
 * compares the carousel's page with shown_ and calls Show just when they differ, so it needs no
 * event subscription.
 */
#include "engine/ui/PageIndicator.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/PageCarousel.h"
#include "engine/ui/RectTransform.h"

namespace vuvad {

void PageIndicator::Describe(TypeBuilder<PageIndicator>& t) {
    t.Field("carousel", &PageIndicator::carousel)
        .Field("dotSprite", &PageIndicator::dotSprite)
        .Field("dotSize", &PageIndicator::dotSize)
        .Field("activeSize", &PageIndicator::activeSize)
        .Field("spacing", &PageIndicator::spacing)
        .Field("activeColor", &PageIndicator::activeColor)
        .Field("inactiveColor", &PageIndicator::inactiveColor);
}

Image* PageIndicator::Dot(int page) const {
    if (page < 0 || page >= DotCount()) return nullptr;
    return dots_[static_cast<std::size_t>(page)].get();
}

void PageIndicator::Start() {
    PageCarousel* c = carousel.get();
    const int count = c ? c->PageCount() : 0;
    // Slots are as wide as the larger dot, so the row does not shift when the page changes.
    const float slot = std::max(dotSize, activeSize);
    const float step = slot + spacing;
    // Three dots of sizes 18 and 26 with spacing 16 give a step of 42 and centres at -42, 0 and
    // 42.
    const float first = -0.5f * step * static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("Dot" + std::to_string(i), &transform());
        RectTransform& r = RequireRectTransform(*o);
        r.SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
        r.SetPivot(Vector2(0.5f, 0.5f));
        r.SetAnchoredPosition(Vector2(first + step * static_cast<float>(i), 0.0f));
        Image* image = o->AddComponent<Image>();
        image->sprite = dotSprite;
        // Leaves pointers to whatever lies beneath, so the dots do not block swipes.
        image->raycastTarget = false;
        dots_.emplace_back(image);
    }
    Show(c ? c->CurrentPage() : 0);
}

void PageIndicator::LateUpdate() {
    if (PageCarousel* c = carousel.get(); c && c->CurrentPage() != shown_) Show(c->CurrentPage());
}

void PageIndicator::Show(int page) {
    shown_ = page;
    for (int i = 0; i < DotCount(); ++i) {
        Image* image = dots_[static_cast<std::size_t>(i)].get();
        // A dot whose image is gone is skipped but keeps its slot, so index and page still match.
        if (!image) continue;
        const bool current = i == page;
        image->color = current ? activeColor : inactiveColor;
        const float size = current ? activeSize : dotSize;
        // The anchors coincide, so sizeDelta is the full size.
        image->rectTransform().SetSizeDelta(Vector2(size, size));
    }
}

}  // namespace vuvad
