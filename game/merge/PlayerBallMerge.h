#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/common/Layers.h"

namespace GameData::MyScripts {

class Ball;
class BallController;
class PlayerController;

// One visual of the player ball: the object shown for `ballNumber`, with its merge effect and trail.
// The ball object has a child "ShieldEffect".
struct PlayerBall {
    int ballNumber = 2;
    vuvad::Ref<vuvad::GameObject> ballObject;
    vuvad::Ref<vuvad::GameObject> mergeEffect;
    vuvad::Ref<vuvad::GameObject> ballTrail;

    static void Describe(vuvad::TypeBuilder<PlayerBall>& t);
};

// What the player ball is worth and what it looks like: doubles on an equal free ball, halves on an
// obstacle (giving back a swallowed ball of the new value), shows the visual of its value, grows,
// holds the shield, and reacts to the course's tagged zones. Movement belongs to the controller on
// the same object; this only stops or restarts it.
class PlayerBallMerge : public vuvad::Behaviour {
public:
    static constexpr float BounceFactor = 0.5f;
    static constexpr float kGrowSeconds = 0.25f;
    static constexpr float kHoleMoveSeconds = 0.25f;
    static constexpr float kGiveBackImpulse = 10.0f;

    PlayerBall currentBall;
    std::vector<PlayerBall> playerBalls;
    vuvad::LayerMask layersToDetect =
        Layers::Bit(Layers::Ball) | Layers::Bit(Layers::Obstacle) | Layers::Bit(Layers::Trigger);
    bool _degradeFlag = false;
    bool _shieldFlag = false;
    vuvad::Ref<vuvad::Transform> unmergingPoint;
    std::vector<vuvad::Ref<Ball>> mergedBalls;
    vuvad::AnimationCurve animationCurve{{0.0f, 0.0f}, {0.5f, 0.3f}, {1.0f, 0.0f}};
    vuvad::Ref<BallController> ballController;
    vuvad::Ref<PlayerController> playerController;

    void Start() override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    void HitBall(vuvad::GameObject* otherBall);
    void Upgrade();
    void Degrade();
    void SpecificUpgrade(int number);
    void ActivateShield();
    vuvad::GameObject* GetShieldEffect() const;
    int GetPlayerNumber() const { return currentBall.ballNumber; }
    bool IsShielded() const { return _shieldFlag; }
    void HitObstacle() { Degrade(); }
    void Hole(vuvad::Transform* targetPos);
    void OpenScene(int sceneIndex);
    void SetPlayerBall();
    void SetBall();
    void ScaleUp(vuvad::Transform* t);
    void AddMergedBall(Ball* ball);
    Ball* GetMergedBall(int number) const;

    static void Describe(vuvad::TypeBuilder<PlayerBallMerge>& t);

private:
    void FindMovement();
    void StopRun();
    void StopRunForHole();
    void GameOverLater();
    vuvad::Routine Grow(vuvad::Ref<vuvad::Transform> target, float size);
    void HoleObject(vuvad::GameObject* target);
    void ScaleUpObject(vuvad::GameObject* target);
};
VUVAD_TYPE(PlayerBallMerge, "PlayerBallMerge");

}  // namespace GameData::MyScripts
