#include "game/shell/BootTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/shell/AnimationEventTrigger.h"
#include "game/shell/DisableObject.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/ImageFader.h"
#include "game/shell/LoadingScript.h"
#include "game/shell/OnClickEvents.h"
#include "game/shell/SceneEventTrigger.h"
#include "game/shell/SettingsScript.h"
#include "game/shell/SharedUI.h"
#include "game/shell/SoundController.h"
#include "game/shell/SplashScript.h"
#include "game/shell/Tutorial.h"

namespace GameData::MyScripts {

void RegisterBootTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<GamePlayUIManager>("GamePlayUIManager");
    r.Register<SharedUI>("SharedUI");
    r.Register<OnClickEvents>("OnClickEvents");
    r.Register<SoundController>("SoundController");
    r.Register<SettingsScript>("SettingsScript");
    r.Register<SplashScript>("SplashScript");
    r.Register<LoadingScript>("LoadingScript");
    r.Register<ImageFader>("ImageFader");
    r.Register<SceneEventTrigger>("SceneEventTrigger");
    r.Register<AnimationEventTrigger>("AnimationEventTrigger");
    r.Register<DisableObject>("DisableObject");
    r.Register<Tutorial>("Tutorial");
}

}  // namespace GameData::MyScripts
