#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace GameData::MyScripts {

class DropGlassDown;

// The glass finale: the ball rushes at a row of numbered panes, swinging away every pane it is
// worth, and stops at the slot of its own value; the first stronger pane throws it back. Its own
// trigger starts the run.
class EndingGlassRotate : public vuvad::Behaviour {
public:
    static constexpr float kRunSpeed = 800.0f;
    static constexpr float kStopDelay = 0.1f;
    static constexpr float kCompleteDelay = 1.0f;

    std::vector<vuvad::Ref<vuvad::Transform>> positionsToLerp;  // where the ball stops, per slot
    std::vector<vuvad::Ref<DropGlassDown>> glassesToDrop;       // the pane of each slot
    std::vector<float> lerpTime;
    std::vector<int> valuesArr;
    bool triggered = false;

    EndingGlassRotate();
    void OnTriggerEnter(vuvad::Collider& other) override;

    void LerpToTranform(int index, vuvad::GameObject* ball);

    static void Describe(vuvad::TypeBuilder<EndingGlassRotate>& t);

private:
    vuvad::Routine Lerp(int index, vuvad::Ref<vuvad::GameObject> ball);
    vuvad::RoutineHandle lerp_;
};
VUVAD_TYPE(EndingGlassRotate, "EndingGlassRotate");

}  // namespace GameData::MyScripts
