#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vuvad {
class PageCarousel;
}

namespace GameData::MyScripts {

// The mode-selection screen: shows off the carousel's pages once, then a mode button stores the
// mode and brings up the loading panel.
class SplashScript : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::GameObject> loadingPanel;
    vuvad::Ref<vuvad::PageCarousel> simpleScrollSnap;
    float _delay = 0.3f;

    void Start() override;
    void StartMode(int modeNo);

    static void Describe(vuvad::TypeBuilder<SplashScript>& t);

private:
    vuvad::Routine ShowPages();
};
VUVAD_TYPE(SplashScript, "SplashScript");

}  // namespace GameData::MyScripts
