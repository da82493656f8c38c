#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace RollingBall::MyScripts {

// The HUD's row of lives: a ball icon per life, crossed out once that life is lost.
class BallLivesUI : public vuvad::Behaviour {
public:
    std::vector<vuvad::Ref<vuvad::GameObject>> balls;
    std::vector<vuvad::Ref<vuvad::GameObject>> crossImages;

    void Die(int index);
    void Refill();

    static void Describe(vuvad::TypeBuilder<BallLivesUI>& t);
};
VUVAD_TYPE(BallLivesUI, "BallLivesUI");

}  // namespace RollingBall::MyScripts
