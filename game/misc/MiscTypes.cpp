/*
 * Registers the misc component types by calling the generated-style registration function for this
 * library.
 */
#include "game/misc/MiscTypes.h"
#include "registered/vuvad_game_misc.h"

#include "engine/core/TypeRegistry.h"
#include "game/misc/Ghost.h"

namespace game::misc {

void RegisterMiscTypes() {
    vuvad::registered::vuvad_game_misc();
}

}  // namespace game::misc
