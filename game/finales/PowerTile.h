#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh3D.h"

namespace GameData::MyScripts {

class StickManController;

// One numbered glass tile of the stickman's flight: shows its strength and shatters.
class PowerTile : public vuvad::Behaviour {
public:
    float powerLevel = 2.0f;
    vuvad::Ref<vuvad::GameObject> Shrads;
    vuvad::Ref<vuvad::GameObject> tempGlass;
    vuvad::Ref<StickManController> level;
    vuvad::Ref<vuvad::TextMesh3D> numberTxt;

    void Start() override;
    void shatterGlass();

    static void Describe(vuvad::TypeBuilder<PowerTile>& t);
};
VUVAD_TYPE(PowerTile, "PowerTile");

}  // namespace GameData::MyScripts
