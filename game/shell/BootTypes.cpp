/*
 * Registers the shell's components through one call, vuvad_game_shell, declared in a header under
 * registered/; no component is named here one by one, so RegisterBootTypes only has to forward to
 * it.
 */
#include "game/shell/BootTypes.h"
#include "registered/vuvad_game_shell.h"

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
    vuvad::registered::vuvad_game_shell();
}

}  // namespace GameData::MyScripts
