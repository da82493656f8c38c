/*
 * Turns pointer events and direct calls into a tint and click notifications. Primary-button down
 * and up drive the pressed flag that CurrentTint reads. Pointer clicks pass through Click, so they
 * meet the same checks as direct calls.
 */
#include "engine/ui/Button.h"

namespace vuvad {

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable_)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Operation("SetInteractable", &Button::SetInteractable)
        .Operation("Click", &Button::Click);
}

void Button::SetInteractable(bool value) {
    interactable_ = value;
    // Ends a press in progress, so switching back on before the pointer lifts gives normalColor,
    // not pressedColor.
    if (!value) pressed_ = false;
}

Color Button::CurrentTint() const {
    if (!interactable_) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::Click() {
    if (isActiveAndEnabled() && interactable_) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& e) {
    if (e.button == 0 && interactable_) pressed_ = true;
}

void Button::OnPointerUp(const PointerEventData& e) {
    if (e.button == 0) pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button == 0) Click();
}

}  // namespace vuvad
