#include "game/infinite/InfiniteTypes.h"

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
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<InfinityManager>("InfinityManager");
    r.Register<PatchHandler>("PatchHandler");
    r.Register<TriggerToNextPatch>("TriggerToNextPatch");
    r.Register<SimpleTrigger>("SimpleTrigger");
    r.Register<MergeInfinityBall>("MergeInfinityBall");
    r.Register<PlusMinus>("PlusMinus");
    vuvad::AddDataCheck("patch template", &CheckPatchTemplate);
}

}  // namespace GameData::MyScripts
