#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace vuvad {

// A paged horizontal carousel: the pages are the children of `content`, side by side one carousel
// width (plus spacing) apart; content slides so the current page sits where page 0 started.
// A swipe longer than swipeThreshold turns one page, a shorter one springs back; every change of
// page snaps over snapDuration seconds of unscaled time. Swipes need a raycast target under the
// finger (the carousel's own image or the pages').
class PageCarousel final : public Behaviour, public IBeginDragHandler, public IDragHandler,
                           public IEndDragHandler {
public:
    Ref<RectTransform> content;
    int startingPage = 0;
    float spacing = 0.0f;
    float swipeThreshold = 50.0f;  // in the carousel's units
    float snapDuration = 0.25f;
    // Places page i at x = i * step; off when the pages are placed by data.
    bool automaticLayout = true;
    Event<int> onPageChanged;

    int CurrentPage() const { return page_; }
    int PageCount() const;
    bool isSnapping() const { return snapping_; }
    bool isDragging() const { return dragging_; }
    // Scroll distance from page 0, in the carousel's units.
    float scrollPosition() const { return scroll_; }

    void NextPage();
    void PreviousPage();
    // Animated; an index outside the pages is refused with a warning.
    void GoToPage(int index);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    static void Describe(TypeBuilder<PageCarousel>& t);

private:
    float Step() const;
    float LocalX(Vector2 screen) const;
    void SnapTo(int page);
    void Apply();

    int page_ = 0;
    float scroll_ = 0.0f;
    bool snapping_ = false;
    float snapFrom_ = 0.0f, snapTo_ = 0.0f, snapTime_ = 0.0f;
    bool dragging_ = false;
    float dragStartX_ = 0.0f, dragStartScroll_ = 0.0f;
};
VUVAD_TYPE(PageCarousel, "PageCarousel");

}  // namespace vuvad
