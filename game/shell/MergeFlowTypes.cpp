/*
 * Registers the shell and reward types, the level list's loader and check, and the ball play
 * listeners, once per run however often it is called.
 */
#include "game/shell/MergeFlowTypes.h"
#include "registered/vuvad_game_shell.h"
#include "registered/vuvad_game_rewards.h"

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
    // Set before the work starts, so a call made during registration returns at once instead of
    // registering twice.
    done = true;
    vuvad::registered::vuvad_game_shell();
    vuvad::registered::vuvad_game_rewards();
    Levels::Register();
    ListenToBallPlay();
}

}  // namespace GameData::MyScripts
