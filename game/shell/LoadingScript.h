#pragma once
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Animator;
}

namespace GameData::MyScripts {

// On the loading panel: its animation's events run the configured actions and finally open the
// stored mode's scene.
class LoadingScript : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Animator> _animator;
    std::vector<vuvad::ActionList> animationEvents;

    void InvokeAnimationEvent(int eventIndex);
    // Loads build index current mode + 1 (the splash is 0).
    void SwitchScene();

    static void Describe(vuvad::TypeBuilder<LoadingScript>& t);
};
VUVAD_TYPE(LoadingScript, "LoadingScript");

// Runs action list `index`, or warns naming `owner` when there is none.
void InvokeActionAt(const std::vector<vuvad::ActionList>& lists, int index, const std::string& owner);

}  // namespace GameData::MyScripts
