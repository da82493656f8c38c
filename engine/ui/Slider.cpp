/*
 * Holds a number within a range, mirrors it into the anchors of two rectangles and turns pointer
 * positions back into that number. Changes of value or range all end in Set, which clamps, stores,
 * moves the rectangles and only then raises the event. A press fixes the grab offset, and each
 * drag reuses it until the next press.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace vuvad {

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("interactable", &Slider::interactable)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Operation("SetValue", &Slider::SetValue);
}

float Slider::Clamped(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // NaN compares unequal even to itself, so storing one would make Set see a change on each
    // call.
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Clamped(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, because a new range moves the handle: 5 sits at 0.5
    // in 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetRange(float min, float max) {
    minValue_ = min;
    maxValue_ = max;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue_, maxValue_, t)); }

// Described fields bind straight to the members, so a loaded value is first clamped here, without
// raising the event.
void Slider::Awake() { Set(value_, false); }
void Slider::OnEnable() { Set(value_, false); }

// The fill spans from the start edge to the value; the handle sits at the value.
void Slider::UpdateVisuals() {
    int a = axis();
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        if (reversed()) lo[a] = 1.0f - t;
        else hi[a] = t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        // Equal anchors pin the handle to one point along the axis, while 0 and 1 still stretch it
        // across the other.
        lo[a] = hi[a] = reversed() ? 1.0f - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::ValueFromPointer(Vector2 screen) {
    RectTransform* area = nullptr;
    // The handle's parent is the track, since UpdateVisuals places the handle by anchors, which
    // are fractions of that parent.
    if (RectTransform* h = handleRect.get()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = fillRect.get()) area = f->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local;
    Rect r = area->rect();
    int a = axis();
    if (r.size()[a] <= 0.0f || !area->ScreenPointToLocal(screen, local)) return;
    // With a track from -100 to 100 and no grab offset, local 50 gives 150 / 200 = 0.75.
    float t = Mathf::Clamp01((local[a] - grabOffset_[a] - r.min()[a]) / r.size()[a]);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (!interactable || e.button != 0) return;
    grabOffset_ = Vector2::zero();
    // Grabbing the handle keeps it under the finger where it was taken; elsewhere it jumps there.
    RectTransform* handle = handleRect.get();
    Vector2 inHandle;
    if (handle && handle->ContainsScreenPoint(e.position) && handle->ScreenPointToLocal(e.position, inHandle)) {
        grabOffset_ = inHandle - handle->rect().center();
        return;
    }
    ValueFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (interactable && e.button == 0) ValueFromPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace vuvad
