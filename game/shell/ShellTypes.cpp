/*
 * Registers the shell types by forwarding to vuvad_game_shell from the included registration
 * header.
 */
#include "game/shell/ShellTypes.h"
#include "registered/vuvad_game_shell.h"

#include "engine/core/TypeRegistry.h"
#include "game/shell/GameManager.h"

namespace GameData::MyScripts {

void RegisterShellTypes() {
    vuvad::registered::vuvad_game_shell();
}

}  // namespace GameData::MyScripts
