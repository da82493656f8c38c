#pragma once
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace GameData::MyScripts {

// Diagnostic on the player: logs the triggers it enters and leaves the course when it leaves a
// trigger of layer 3.
class GroundCheck : public vuvad::Behaviour {
public:
    static constexpr int kGroundCheckLayer = 3;

    vuvad::LayerMask groundLayer;

    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    static void Describe(vuvad::TypeBuilder<GroundCheck>& t);
};
VUVAD_TYPE(GroundCheck, "GroundCheck");

}  // namespace GameData::MyScripts
