#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Text;
}

namespace GameData::MyScripts {

// Runs configured actions when its object is shown or hidden, on request, or once after a fade.
class SceneEventTrigger : public vuvad::Behaviour {
public:
    vuvad::ActionList onEnableEvent;
    vuvad::ActionList onDisableEvent;
    vuvad::ActionList customEvent;
    vuvad::ActionList fadeEvent;
    bool isCalled = false;
    vuvad::Ref<vuvad::Text> _coinsText;

    void OnEnable() override;
    void OnDisable() override;

    void InvokeCustomEvent();
    void FadeIn();
    void FadeOut();
    void ShowFadeMenu();
    void ShowFadeMenu(float delay);
    // Runs fadeEvent the first time only.
    void InvokeEvent();

    static void Describe(vuvad::TypeBuilder<SceneEventTrigger>& t);
};
VUVAD_TYPE(SceneEventTrigger, "SceneEventTrigger");

}  // namespace GameData::MyScripts
