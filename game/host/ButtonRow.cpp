#include "game/host/ButtonRow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game::host {

// The buttons choose their visibility when they start, before the first frame ends; nothing
// changes it later, so one pass is enough.
void ButtonRow::LateUpdate() {
    Arrange();
    set_enabled(false);
}

void ButtonRow::Arrange() {
    bool first = true;
    float x = 0, y = 0;
    for (vuvad::Transform* child : transform().children()) {
        auto* rect = child->gameObject().GetComponent<vuvad::RectTransform>();
        if (!rect) continue;
        if (first) {
            x = rect->anchoredPosition().x;
            y = rect->anchoredPosition().y;
            first = false;
        }
        if (!child->gameObject().activeSelf()) continue;
        rect->SetAnchoredPosition({x, y});
        x += rect->sizeDelta().x + spacing;
    }
}

void ButtonRow::Describe(vuvad::TypeBuilder<ButtonRow>& t) {
    t.Field("spacing", &ButtonRow::spacing).Operation("Arrange", &ButtonRow::Arrange);
}

}  // namespace game::host
