#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class BoxCollider;
class GameObject;
}  // namespace vuvad

namespace GameData::MyScripts {

// One numbered group of pins in the pins finale: a ball of at least its value knocks it over
// (the pins turn loose and fall); a smaller one finds the group solid.
class PinsAttackDealer : public vuvad::Behaviour {
public:
    int value = 2;
    vuvad::Ref<vuvad::BoxCollider> sheild;
    std::vector<vuvad::Ref<vuvad::GameObject>> allPins;  // kinematic until knocked over
    vuvad::Ref<vuvad::GameObject> particles;
    bool scattered = false;

    void Start() override;
    void OnTriggerEnter(vuvad::Collider& other) override;

    void ApplyForceOnPins();
    void RepelBall(vuvad::GameObject* ball);

    static void Describe(vuvad::TypeBuilder<PinsAttackDealer>& t);
};
VUVAD_TYPE(PinsAttackDealer, "PinsAttackDealer");

}  // namespace GameData::MyScripts
