#include "game/shell/MergeFlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/rewards/Callbacks.h"
#include "game/shell/BallPlayListeners.h"
#include "game/shell/Controls.h"
#include "game/shell/CurrencyCounter.h"
#include "game/shell/Experimental.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/LevelBasedParams.h"
#include "game/shell/Levels.h"
#include "game/shell/PopUpUI.h"

namespace GameData::MyScripts {

void RegisterMergeFlowTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<GamePlayManager>("GamePlayManager");
    r.Register<LevelBasedParams>("LevelBasedParams");
    r.Register<Controls>("Controls");
    r.Register<PopUpUI>("PopUpUI");
    r.Register<CurrencyCounter>("CurrencyCounter");
    r.Register<Experimental>("Experimental");
    r.Register<game::rewards::Callbacks>("Callbacks");
    Levels::Register();
    ListenToBallPlay();
}

}  // namespace GameData::MyScripts
