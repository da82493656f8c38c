#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/infinite/Tier.h"
#include "game/merge/BallModifier.h"
#include "game/merge/MergeInfinityBallBase.h"

namespace GameData::MyScripts {

class BallController;
class WallBreak;

// The infinite mode's player ball: a lead ball showing the value and a trail of the balls it has
// swallowed. Equal balls merge (the value doubles, past 2048 into lettered tiers), obstacles cost a
// step, walls break or throw the ball back, and the trail can be spent on the course's gaps.
class MergeInfinityBall : public MergeInfinityBallBase {
public:
    static constexpr float BounceFactor = 0.5f;
    static constexpr int kSpeedPerMerge = 20;
    static constexpr float kGrowSeconds = 0.25f;
    static constexpr int kSpentBallLayer = 25;
    static constexpr float kWastedLifetime = 8.0f;

    int value = 2;
    char16_t character = 0;
    std::vector<int> intNums{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    std::vector<InfinitePlayerBall> infinitePlayerBalls;
    std::vector<vuvad::Ref<vuvad::GameObject>> _stackBalls;
    vuvad::Ref<vuvad::GameObject> stackPosition;
    InfinitePlayerBall currentInfinitePlayerBall;
    bool _degrade = false;
    vuvad::Ref<WallBreak> _currentWall;
    vuvad::AnimationCurve animationCurve;
    vuvad::Ref<BallController> _ballController;
    std::vector<vuvad::Ref<vuvad::Transform>> stackedBalls;
    float stackedBallsDistance = 6.0f;
    int _gapsCounter = 0;
    int _gapFillerMatIndex = 0;
    std::vector<std::shared_ptr<vuvad::Material>> gapFillerMaterials;

    // Raised after every change of the look (the plus/minus gates follow it).
    static inline vuvad::Event<> OnInfiniteMerge;
    // Walls broken since start-up (the bot's report).
    static inline int wallsBroken = 0;

    void Start() override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    int CurrentNumber() const override { return value; }
    char16_t CurrentLetter() const override { return character; }
    Tier CurrentTier() const { return {value, character}; }

    void PushInStack(vuvad::GameObject* ball);
    void PopFromStack();
    void BreakWall(WallBreak& wall);
    void RepelFromWall();
    void SetWallToUpgrade(WallBreak* wall);
    void WallUpgrade();
    void SetTextOn();
    void SetBallObject();
    void ScaleUp(vuvad::Transform* ballToScale);
    void SetStackedBallsPosition() override;
    void AddOtherBallInStack(vuvad::Transform* otherBall);
    void RemoveBallFromStack(vuvad::Transform* otherBall);

    vuvad::Transform* GetBallToFillTheGap() const;
    vuvad::Transform* RemoveBallToFillTheGap();
    void ResetTheGapCounter() { _gapsCounter = 0; }
    std::shared_ptr<vuvad::Material> GetGapFillerMaterial() const;

    static void Describe(vuvad::TypeBuilder<MergeInfinityBall>& t);

private:
    vuvad::Routine DelayToScaleUp(vuvad::Ref<vuvad::Transform> ballToScale, vuvad::Vector3 targetScale);
    void OfferWallUpgrade(vuvad::GameObject& trigger);
    int IndexOf(int number) const;
    vuvad::Rigidbody* Body() const;
};
VUVAD_TYPE(MergeInfinityBall, "MergeInfinityBall");

}  // namespace GameData::MyScripts
