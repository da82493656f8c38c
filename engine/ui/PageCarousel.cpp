/*
 * Slides a row of pages by turning a page index and a scroll distance into anchored positions.
 * page_ is the page aimed at and scroll_ is where the row is now; Update eases or pins the second
 * to the first, except while a drag sets it. Page calls and finished swipes go through SnapTo, and
 * Apply is the one place that writes positions.
 */
#include "engine/ui/PageCarousel.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vuvad {

void PageCarousel::Describe(TypeBuilder<PageCarousel>& t) {
    t.Field("content", &PageCarousel::content)
        .Field("startingPage", &PageCarousel::startingPage)
        .Field("spacing", &PageCarousel::spacing)
        .Field("swipeThreshold", &PageCarousel::swipeThreshold)
        .Field("snapDuration", &PageCarousel::snapDuration)
        .Field("automaticLayout", &PageCarousel::automaticLayout)
        .Operation("NextPage", &PageCarousel::NextPage)
        .Operation("PreviousPage", &PageCarousel::PreviousPage)
        .Operation("GoToPage", &PageCarousel::GoToPage);
}

int PageCarousel::PageCount() const {
    RectTransform* c = content.get();
    return c ? c->transform().childCount() : 0;
}

float PageCarousel::Step() const { return RequireRectTransform(gameObject()).rect().width + spacing; }

float PageCarousel::LocalX(Vector2 screen) const {
    Vector2 local;
    // A point that cannot be projected falls back to raw screen pixels.
    return RequireRectTransform(gameObject()).ScreenPointToLocal(screen, local) ? local.x : screen.x;
}

void PageCarousel::Start() {
    // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs a
    // low bound not above the high one.
    page_ = std::clamp(startingPage, 0, std::max(PageCount() - 1, 0));
    scroll_ = static_cast<float>(page_) * Step();
    Apply();
}

void PageCarousel::Apply() {
    RectTransform* c = content.get();
    if (!c) return;
    if (automaticLayout) {
        float step = Step();
        for (int i = 0; i < c->transform().childCount(); ++i) {
            auto* page = c->transform().GetChild(i)->gameObject().GetComponent<RectTransform>();
            if (!page) continue;
            Vector2 at = page->anchoredPosition();
            // With a step of 820, page 2 sits at 1640 and content at -1640 shows it. Setters lay
            // out a whole subtree, so positions already right are not written.
            if (at.x != static_cast<float>(i) * step) page->SetAnchoredPosition(Vector2(static_cast<float>(i) * step, at.y));
        }
    }
    Vector2 at = c->anchoredPosition();
    if (at.x != -scroll_) c->SetAnchoredPosition(Vector2(-scroll_, at.y));
}

void PageCarousel::SnapTo(int page) {
    page = std::clamp(page, 0, std::max(PageCount() - 1, 0));
    bool changed = page != page_;
    // page_ changes at once while scroll_ catches up in Update, so two quick NextPage calls move
    // two pages.
    page_ = page;
    snapFrom_ = scroll_;
    snapTime_ = 0.0f;
    // A duration of zero or less jumps at once, so no snap starts that would divide by it.
    snapping_ = snapDuration > 0.0f;
    if (!snapping_) scroll_ = static_cast<float>(page_) * Step();
    Apply();
    // Raised last, so listeners already see the new page; a spring-back to the same page raises
    // nothing.
    if (changed) onPageChanged.Raise(page_);
}

void PageCarousel::NextPage() {
    if (page_ + 1 < PageCount()) SnapTo(page_ + 1);
}

void PageCarousel::PreviousPage() {
    if (page_ > 0) SnapTo(page_ - 1);
}

void PageCarousel::GoToPage(int index) {
    if (index < 0 || index >= PageCount()) {
        Log::Warning("PageCarousel '" + gameObject().name() + "': no page " + std::to_string(index) + " (it has " +
                     std::to_string(PageCount()) + ")");
        return;
    }
    SnapTo(index);
}

void PageCarousel::Update() {
    float target = static_cast<float>(page_) * Step();
    if (snapping_) {
        snapTime_ += Time::unscaledDeltaTime();
        float s = Mathf::Clamp01(snapTime_ / snapDuration);
        // Halfway in time, 1 - 0.125 puts the row 87.5% of the way.
        float eased = 1.0f - (1.0f - s) * (1.0f - s) * (1.0f - s);  // fast start, soft landing
        scroll_ = Mathf::LerpUnclamped(snapFrom_, target, eased);
        if (s >= 1.0f) snapping_ = false;
    } else if (!dragging_) {
        scroll_ = target;  // follows a change of the carousel's width
    }
    Apply();
}

// Hidden mid-swipe or mid-snap: no end of drag will come, so settle on the page now.
void PageCarousel::OnDisable() {
    dragging_ = snapping_ = false;
    scroll_ = static_cast<float>(page_) * Step();
    Apply();
}

void PageCarousel::OnBeginDrag(const PointerEventData& e) {
    if (e.button != 0) return;
    dragging_ = true;
    snapping_ = false;
    // Measured from the press, so movement made before the drag began counts too.
    dragStartX_ = LocalX(e.pressPosition);
    dragStartScroll_ = scroll_;
}

void PageCarousel::OnDrag(const PointerEventData& e) {
    if (!dragging_) return;
    float last = static_cast<float>(std::max(PageCount() - 1, 0)) * Step();
    // Moving 100 units left from scroll 800 gives 900; the clamp stops the row at the first and
    // last page.
    scroll_ = std::clamp(dragStartScroll_ - (LocalX(e.position) - dragStartX_), 0.0f, last);
    Apply();
}

void PageCarousel::OnEndDrag(const PointerEventData& e) {
    if (!dragging_) return;
    dragging_ = false;
    float dx = LocalX(e.position) - dragStartX_;
    int target = page_;
    // A move of exactly swipeThreshold turns the page; SnapTo clamps a target past either end back
    // to the edge page.
    if (dx <= -swipeThreshold) target = page_ + 1;  // finger moved left: the next page comes in
    else if (dx >= swipeThreshold) target = page_ - 1;
    SnapTo(target);
}

}  // namespace vuvad
