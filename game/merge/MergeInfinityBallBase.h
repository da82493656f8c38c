#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// What the ball controller and the magnet need of the infinite mode's player ball stack
// (`MergeInfinityBall` derives from this), so merge play does not depend on the infinite mode.
class MergeInfinityBallBase : public vuvad::Behaviour {
public:
    // The player's value and tier letter (0 for none).
    virtual int CurrentNumber() const = 0;
    virtual char16_t CurrentLetter() const = 0;
    // Lays out the stacked balls behind the player; the controller calls it every physics step.
    virtual void SetStackedBallsPosition() = 0;
};

}  // namespace GameData::MyScripts
