#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace RollingBall::MyScripts {

// On a rolling-ball button: releasing the pointer does what the button's name says, after the
// click sound.
class OnClickEvents : public vuvad::Behaviour, public vuvad::IPointerDownHandler, public vuvad::IPointerUpHandler {
public:
    std::string buttonName;

    void OnPointerDown(const vuvad::PointerEventData&) override {}
    void OnPointerUp(const vuvad::PointerEventData&) override { Perform(); }
    void Perform();

    static void Describe(vuvad::TypeBuilder<OnClickEvents>& t);
};
VUVAD_TYPE(OnClickEvents, "RollingBall.OnClickEvents");

}  // namespace RollingBall::MyScripts
