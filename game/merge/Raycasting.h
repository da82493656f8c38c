#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// Diagnostic: logs which collider of the "Enemy" layer lies under the pointer when it goes down.
class Raycasting : public vuvad::Behaviour {
public:
    void Update() override;

    static void Describe(vuvad::TypeBuilder<Raycasting>&) {}
};
VUVAD_TYPE(Raycasting, "Raycasting");

}  // namespace GameData::MyScripts
