#pragma once
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace GameData::MyScripts {

// Runs configured actions from animation events, and can show the animation's progress in the
// child label "PercentageText".
class AnimationEventTrigger : public vuvad::Behaviour {
public:
    std::vector<vuvad::ActionList> animationEvents;

    void InvokeAnimationEvent(int eventIndex);
    void CalculatePercentage();

    // "50%" for 0.5; "100%" from 0.99 on.
    static std::string PercentageText(float normalizedTime);

    static void Describe(vuvad::TypeBuilder<AnimationEventTrigger>& t);

private:
    vuvad::Routine ShowPercentage();
};
VUVAD_TYPE(AnimationEventTrigger, "AnimationEventTrigger");

}  // namespace GameData::MyScripts
