#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// The end trigger of a patch: the player entering it lays the next patch ahead; 4 seconds after
// the player has left it, its patch is destroyed.
class TriggerToNextPatch : public vuvad::Behaviour {
public:
    static constexpr float kDestroyDelay = 4.0f;

    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;
    void DestroyThisPatch();

    static void Describe(vuvad::TypeBuilder<TriggerToNextPatch>& t);
};
VUVAD_TYPE(TriggerToNextPatch, "TriggerToNextPatch");

}  // namespace GameData::MyScripts
