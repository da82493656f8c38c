#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// Hides its object `delay` seconds after each time it is shown.
class DisableObject : public vuvad::Behaviour {
public:
    float delay = 2.0f;

    void OnEnable() override;
    void Disable();

    static void Describe(vuvad::TypeBuilder<DisableObject>& t);
};
VUVAD_TYPE(DisableObject, "DisableObject");

}  // namespace GameData::MyScripts
