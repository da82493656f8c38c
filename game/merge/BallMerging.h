#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/common/Layers.h"
#include "game/merge/PlayerBallMerge.h"

namespace GameData::MyScripts {

class Ball;

// On free balls that may merge with one another on the course: an equal ball it touches is
// swallowed and this one doubles.
class BallMerging : public vuvad::Behaviour {
public:
    static constexpr float kGrowSeconds = 1.0f;
    static constexpr float kShrink = 0.1f;

    vuvad::Ref<Ball> ball;
    PlayerBall currentBall;
    std::vector<PlayerBall> playerBalls;
    vuvad::LayerMask layersToDetect = Layers::Bit(Layers::Ball) | Layers::Bit(Layers::Trigger);

    void Start() override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void OnTriggerEnter(vuvad::Collider& other) override;

    void SetBall(int number);
    // Shows the player after an intro: its camera, the player itself, and the HUD's run mode.
    void ShowPlayer();

    static void Describe(vuvad::TypeBuilder<BallMerging>& t);

private:
    void SwapVisual();
    void Grow();
};
VUVAD_TYPE(BallMerging, "BallMerging");

}  // namespace GameData::MyScripts
