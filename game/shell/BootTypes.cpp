#include "game/shell/BootTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/OnClickEvents.h"
#include "game/shell/SharedUI.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

void RegisterBootTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<GamePlayUIManager>("GamePlayUIManager");
    r.Register<SharedUI>("SharedUI");
    r.Register<OnClickEvents>("OnClickEvents");
    r.Register<SoundController>("SoundController");
}

}  // namespace GameData::MyScripts
