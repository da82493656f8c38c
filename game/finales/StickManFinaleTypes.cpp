/*
 * Makes the types of the stickman endings known to the engine by handing over to the registration
 * function of the finales module, so that all of them are registered through this one entry point.
 */
#include "game/finales/StickManFinaleTypes.h"
#include "registered/vuvad_game_finales.h"

#include "engine/core/TypeRegistry.h"
#include "game/finales/BlendShapeLink.h"
#include "game/finales/FallOnTiles.h"
#include "game/finales/JumpOnEnd.h"
#include "game/finales/PlayerHandOver.h"
#include "game/finales/PowerTile.h"
#include "game/finales/StickManController.h"
#include "game/finales/StickManTextureSetting.h"
#include "game/finales/TileDetector.h"
#include "game/finales/TileProperties.h"
#include "game/finales/TilesBreaker.h"
#include "game/finales/Tower.h"

namespace GameData::MyScripts {

// Holds no list of types itself: the registration is done by the function it calls, from
// registered/vuvad_game_finales.h.
void RegisterStickManFinaleTypes() {
    vuvad::registered::vuvad_game_finales();
}

}  // namespace GameData::MyScripts
