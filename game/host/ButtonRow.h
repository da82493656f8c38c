#pragma once
#include "engine/core/Component.h"

namespace game::host {

// Lines the shown buttons up from the first child's place, left to right, once the channel
// buttons have decided whether they show: a channel that hides some leaves no gaps.
class ButtonRow : public vuvad::Behaviour {
public:
    float spacing = 10;

    void LateUpdate() override;
    void Arrange();

    static void Describe(vuvad::TypeBuilder<ButtonRow>& t);
};
VUVAD_TYPE(ButtonRow, "ButtonRow");

}  // namespace game::host
