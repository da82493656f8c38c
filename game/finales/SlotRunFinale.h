#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/merge/BallController.h"
#include "game/merge/PlayerController.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace GameData::MyScripts {

// A finale that sends the ball down a row of numbered slots (blocks, pin groups) in ascending
// values: when the ball enters this object's trigger it is steered no more and runs straight at
// the x of the child "Pos" until the slot of its own value has been cleared; it then stops and
// the level completes.
class SlotRunFinale : public vuvad::Behaviour {
public:
    static constexpr float kCompleteDelay = 1.0f;
    static constexpr float kBallStopDelay = 0.5f;
    static constexpr float kFingerStopDelay = 0.2f;

    std::vector<vuvad::Ref<vuvad::Transform>> positionsToLerp;  // the slots, in ascending values
    std::vector<float> lerpTime;
    std::vector<int> valuesArr;
    vuvad::Ref<BallController> ballController;
    vuvad::Ref<PlayerController> playerController;
    bool triggered = false;

    void OnTriggerEnter(vuvad::Collider& other) override;

    // Runs the ball at slot `index` (a run already going is stopped first).
    void LerpToTransform(int index, vuvad::GameObject* ball);

    template <class T>
    static void DescribeSlots(vuvad::TypeBuilder<T>& t) {
        t.Field("positionsToLerp", &SlotRunFinale::positionsToLerp)
            .Field("lerpTime", &SlotRunFinale::lerpTime)
            .Field("valuesArr", &SlotRunFinale::valuesArr)
            .Field("ballController", &SlotRunFinale::ballController)
            .Field("playerController", &SlotRunFinale::playerController);
    }

protected:
    SlotRunFinale(std::string name, float runSpeed, bool revealSlots);
    virtual bool SlotCleared(const vuvad::GameObject& slot) const = 0;

private:
    vuvad::Routine Lerp(vuvad::Ref<vuvad::Transform> slot, vuvad::Ref<vuvad::GameObject> player);

    std::string name_;
    float runSpeed_;
    bool revealSlots_;
    vuvad::RoutineHandle lerp_;
};

}  // namespace GameData::MyScripts
