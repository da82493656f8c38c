#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace vuvad {

// A clickable widget. Its click listeners are the data-set calls of onClick plus those added at
// run time; onClick.RemoveAllListeners() removes only the run-time ones. A button that is not
// interactable still covers what lies under it, but neither presses nor clicks.
class Button final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    ActionList onClick;
    Ref<Graphic> targetGraphic;  // what the front end tints
    Color normalColor = Color::white();
    Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
    Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Held down by a pointer right now.
    bool isPressed() const { return pressed_ && interactable_; }
    // The tint for targetGraphic's colour in the current state.
    Color CurrentTint() const;

    // Runs the click listeners as a tap would (nothing when not interactable or hidden).
    void Click();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override { pressed_ = false; }

    static void Describe(TypeBuilder<Button>& t);

private:
    bool interactable_ = true;
    bool pressed_ = false;
};
VUVAD_TYPE(Button, "Button");

}  // namespace vuvad
