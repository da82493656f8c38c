#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace GameData::MyScripts {

class StickManController;

// On the flying stickman: shatters every glass tile he is strong enough for and stops at the first
// stronger one, which ends his flight with the last stunt.
class TilesBreaker : public vuvad::Behaviour {
public:
    static constexpr int kWinLevel = 2048;
    static constexpr float kConfettiDelay = 1.0f;

    int playerLevel = 2;
    vuvad::Ref<StickManController> stickMan;
    vuvad::Ref<vuvad::GameObject> confetti;

    void Start() override;
    void OnTriggerEnter(vuvad::Collider& other) override;
    void PlayConfetii();

    static void Describe(vuvad::TypeBuilder<TilesBreaker>& t);
};
VUVAD_TYPE(TilesBreaker, "TilesBreaker");

}  // namespace GameData::MyScripts
