#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneData.h"

namespace GameData::MyScripts {

class PatchHandler;

// The endless course: a chain of patches laid along +z. Entering a patch's end trigger creates the
// next one ahead; every second patch passed makes cones likelier and lights a power-up point.
class InfinityManager : public vuvad::Behaviour {
public:
    static constexpr int kMinPriorityLimit = 2;
    static constexpr int kMaxPriorityLimit = 4;

    static InfinityManager* Instance() { return instance_.get(); }

    std::shared_ptr<vuvad::Prefab> patchPrefab;
    vuvad::Ref<PatchHandler> currentPatch;
    vuvad::Ref<PatchHandler> nextPatch;
    vuvad::Ref<PatchHandler> previousPatch;
    vuvad::Ref<vuvad::GameObject> newPatch;
    float zAxixLen = 55.0f;
    int valueOfBallOnTrigger = 2;
    char16_t characterAfterTrigger = 0;
    int patchesCounter = 0;
    int priorityLimit = 4;
    int _count = 0;
    vuvad::Ref<vuvad::GameObject> mainBall;

    void Awake() override;
    void OnDestroy() override;

    void InstantiateNewPatch();
    void SetPatchesCounter();
    int GetPatchesCounter() const { return patchesCounter; }
    void SetPriorityLimit(int limit) { priorityLimit = limit; }
    int GetPriorityLimit() const { return priorityLimit; }
    void SetBallDetails(int value, char16_t ch) {
        valueOfBallOnTrigger = value;
        characterAfterTrigger = ch;
    }

    // Patches created and destroyed since the scene started (for the bot's report and the bench).
    static inline int patchesCreated = 0;
    static inline int patchesDestroyed = 0;

    static void Describe(vuvad::TypeBuilder<InfinityManager>& t);

private:
    static inline vuvad::Ref<InfinityManager> instance_;
    bool ballsMetWalls_ = true;  // the setting before this course, put back when it goes
};
VUVAD_TYPE(InfinityManager, "InfinityManager");

}  // namespace GameData::MyScripts
