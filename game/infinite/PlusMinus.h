#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh3D.h"

namespace GameData::MyScripts {

class BallModifier;
class MergeInfinityBall;

// A gate across the infinite course: one side gives the player a step, the other takes one. Its two
// labels show what the player would become and follow the player's value.
class PlusMinus : public vuvad::Behaviour {
public:
    vuvad::Ref<BallModifier> ballToPlusMinus;
    vuvad::Ref<vuvad::TextMesh3D> plusText;
    vuvad::Ref<vuvad::TextMesh3D> minusText;
    int _no = 2;
    char16_t _character = 0;

    void OnEnable() override;
    void OnDisable() override;

    void GetPlayerValues();
    void UpgradePlayer();
    void DegradePlayer();

    static void Describe(vuvad::TypeBuilder<PlusMinus>& t);

private:
    static MergeInfinityBall* Player();
};
VUVAD_TYPE(PlusMinus, "PlusMinus");

}  // namespace GameData::MyScripts
