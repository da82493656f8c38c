/*
 * Registers the infinite mode's components and adds the "patch template" check to the engine's
 * data checks, so that a template can be checked as data apart from a run of the game.
 */
#include "game/infinite/InfiniteTypes.h"
#include "registered/vuvad_game_infinite.h"

#include "engine/core/DataChecks.h"
#include "engine/core/TypeRegistry.h"
#include "game/infinite/InfinityManager.h"
#include "game/infinite/MergeInfinityBall.h"
#include "game/infinite/PatchHandler.h"
#include "game/infinite/PatchTemplateCheck.h"
#include "game/infinite/PlusMinus.h"
#include "game/infinite/SimpleTrigger.h"
#include "game/infinite/TriggerToNextPatch.h"

namespace GameData::MyScripts {

void RegisterInfiniteTypes() {
    vuvad::registered::vuvad_game_infinite();
    vuvad::AddDataCheck("patch template", &CheckPatchTemplate);
}

}  // namespace GameData::MyScripts
