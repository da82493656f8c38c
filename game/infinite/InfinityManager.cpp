/*
 * Keeps the endless course going by creating a patch beyond the last one and moving the current
 * and next links forward. It also counts patches passed, which tightens the priority limit and
 * lights power-up points. The player ball reports its tier through SetBallDetails, and that tier
 * is given to the wall of the next walled patch. One instance at a time owns the course and the
 * collision setting between balls and walls.
 */
#include "game/infinite/InfinityManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "game/common/Layers.h"
#include "game/infinite/PatchHandler.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts {

using namespace vuvad;

void InfinityManager::Awake() {
    if (instance_ && instance_.get() != this) {
        Destroy(this);
        return;
    }
    instance_ = this;
    // A loose ball the player pushes would wedge between it and a wall and hold it short of the
    // wall for good: the run neither breaks the wall nor ends. Walls stop the player ball only.
    ballsMetWalls_ = !Physics::GetIgnoreLayerCollision(Layers::Ball, Layers::Wall);
    Physics::IgnoreLayerCollision(Layers::Ball, Layers::Wall, true);
}

void InfinityManager::OnDestroy() {
    // A duplicate that Awake turned away ends here, so it neither clears the live instance nor
    // restores the collision setting under it.
    if (instance_.get() != this) return;
    instance_.Reset();
    Physics::IgnoreLayerCollision(Layers::Ball, Layers::Wall, !ballsMetWalls_);
}

void InfinityManager::SetPatchesCounter() {
    ++patchesCounter;
    if (patchesCounter % 2 != 0) return;
    // From the default 4 the limit is 3 after two patches, 2 after four, and stays at 2. The clamp
    // also pulls a limit set from outside back into range: 9 becomes 4.
    priorityLimit = std::clamp(priorityLimit - 1, kMinPriorityLimit, kMaxPriorityLimit);
    if (nextPatch) nextPatch->EnableVideoPoint(Random::Range(0, 3) == 0 ? "BallSkin" : "Magnet");
    if (GamePlayManager* manager = GamePlayManager::Instance()) manager->SendInfiniteProgressionEvent(patchesCounter);
}

void InfinityManager::InstantiateNewPatch() {
    if (!nextPatch || !patchPrefab) {
        Log::Error("InfinityManager: " + std::string(!nextPatch ? "nextPatch" : "patchPrefab") +
                   " is not set; no patch is created");
        return;
    }
    // Half a length past the position of the last patch: one at z 110 with length 55 gives 137.5.
    zAxixLen = nextPatch->Length() * 0.5f + nextPatch->transform().position().z;
    GameObject* copy = Instantiate(patchPrefab, Vector3(0.0f, 0.0f, zAxixLen), Quaternion::Identity());
    auto* handler = copy ? copy->GetComponent<PatchHandler>() : nullptr;
    if (!handler) {
        Log::Error("InfinityManager: the patch template has no PatchHandler");
        if (copy) Destroy(copy);
        return;
    }
    ++patchesCreated;
    newPatch = copy;
    // Both links move on before SetPosition, so during that call the new patch is already
    // nextPatch and its predecessor currentPatch. The failures above return before this, leaving
    // the chain as it was.
    currentPatch = nextPatch;
    nextPatch = handler;
    handler->SetPosition();
    // Starting from 0, the first two patches raise the count to 2 and the third gets a wall. The
    // count then restarts and is raised to 1 below, so walls follow on the fifth, the seventh and
    // so on.
    if (_count >= 2) {
        _count = 0;
        handler->WallOn(static_cast<float>(valueOfBallOnTrigger), characterAfterTrigger);
        handler->wallOn = true;
    }
    ++_count;
}

void InfinityManager::Describe(TypeBuilder<InfinityManager>& t) {
    t.Field("patchPrefab", &InfinityManager::patchPrefab)
        .Field("currentPatch", &InfinityManager::currentPatch)
        .Field("nextPatch", &InfinityManager::nextPatch)
        .Field("previousPatch", &InfinityManager::previousPatch)
        .Field("zAxixLen", &InfinityManager::zAxixLen)
        .Field("priorityLimit", &InfinityManager::priorityLimit)
        .Field("mainBall", &InfinityManager::mainBall)
        .Operation("InstantiateNewPatch", &InfinityManager::InstantiateNewPatch)
        .Operation("SetPatchesCounter", &InfinityManager::SetPatchesCounter)
        .Operation("SetPriorityLimit", &InfinityManager::SetPriorityLimit);
}

}  // namespace GameData::MyScripts
