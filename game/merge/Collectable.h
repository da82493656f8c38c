#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace GameData::MyScripts {

// A coin pick-up on the course: adds its reward to the level's coin tally and goes away.
class Collectable : public vuvad::Behaviour {
public:
    int coinsReward = 5;
    vuvad::Ref<vuvad::GameObject> currencyParticles;
    vuvad::Ref<vuvad::GameObject> collectionEffect;
    float delayToDisable = 1.0f;

    void Collect();
    void DisableCollectable();

    static void Describe(vuvad::TypeBuilder<Collectable>& t);
};
VUVAD_TYPE(Collectable, "Collectable");

}  // namespace GameData::MyScripts
