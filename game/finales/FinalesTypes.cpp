/*
 * Registers the finale component types through a single call.
 */
#include "game/finales/FinalesTypes.h"
#include "registered/vuvad_game_finales.h"

#include "engine/core/TypeRegistry.h"
#include "game/finales/BezierCurveCar.h"
#include "game/finales/Character.h"
#include "game/finales/DropGlassDown.h"
#include "game/finales/EndingGlassRotate.h"
#include "game/finales/EndingWithBlocks.h"
#include "game/finales/MarblesScene.h"
#include "game/finales/Parking.h"
#include "game/finales/PinsAttackDealer.h"
#include "game/finales/PinsHandler.h"

namespace GameData::MyScripts {

// The types described by the finales' headers depend on this call for their registration, so it
// belongs before anything that looks them up in the type registry.
void RegisterFinalesTypes() {
    vuvad::registered::vuvad_game_finales();
}

}  // namespace GameData::MyScripts
