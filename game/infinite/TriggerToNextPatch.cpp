/*
 * Keeps the course going as the lead ball passes a patch's end. Entering advances the manager's
 * patch counter and asks for a new patch, and leaving schedules the removal of the patch this
 * trigger belongs to. Trail balls are ignored, so one pass lays one patch and not one per ball.
 */
#include "game/infinite/TriggerToNextPatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/infinite/InfinityManager.h"
#include "game/infinite/PatchHandler.h"
#include "game/infinite/SimpleTrigger.h"

namespace GameData::MyScripts {

using namespace vuvad;

void TriggerToNextPatch::OnTriggerEnter(Collider& other) {
    if (!SimpleTrigger::IsLeadBall(other.gameObject())) return;
    InfinityManager* manager = InfinityManager::Instance();
    if (!manager) {
        Log::Warning("TriggerToNextPatch: no InfinityManager in the scene; no patch is laid");
        return;
    }
    manager->SetPatchesCounter();
    manager->InstantiateNewPatch();
}

void TriggerToNextPatch::OnTriggerExit(Collider& other) {
    if (SimpleTrigger::IsLeadBall(other.gameObject())) Invoke(&TriggerToNextPatch::DestroyThisPatch, kDestroyDelay);
}

void TriggerToNextPatch::DestroyThisPatch() {
    // Looked up only when the delay has run out. A trigger with no PatchHandler above it just
    // logs, and its patch stays.
    auto* patch = GetComponentInParent<PatchHandler>();
    if (!patch) {
        Log::Info("Starting Patch");
        return;
    }
    Destroy(&patch->gameObject());
}

void TriggerToNextPatch::Describe(TypeBuilder<TriggerToNextPatch>& t) {
    t.Operation("DestroyThisPatch", &TriggerToNextPatch::DestroyThisPatch);
}

}  // namespace GameData::MyScripts
