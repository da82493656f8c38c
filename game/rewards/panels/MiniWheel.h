#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Animator;
class Button;
class Text;
class Transform;
}  // namespace vuvad

namespace game::rewards {

class RewardValue;

// The end-of-level reward wheel: a pointer swings over segments worth coin multipliers. Collect
// stops it and, after a rewarded video (or free when the game manager allows one stop), pays the
// level's coin reward times the segment under the pointer; declining pays the plain reward.
class MiniWheel : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Text> rewardTextMiniGame;
    int reward = 0;
    int rewardMultiplier = 1;
    vuvad::Ref<vuvad::Button> collectButton;
    vuvad::ActionList EndSpin;
    vuvad::ActionList CollectButtonOnClick;
    bool isAlreadyComandGiven = false;
    // The swinging needle (its local z angle is matched against the segments').
    vuvad::Ref<vuvad::Transform> pointer;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void CollectButtonClick();
    void OnTap();
    void OnStopReward();
    void MiniGameReward();
    void NoThanks();
    bool CheckAdAvailable();
    void PlayButtonClickSound();
    void SetAlreadyCommandBool() { isAlreadyComandGiven = true; }
    // The pointer has come over a segment.
    void OnPointerOverSegment(const RewardValue& segment);

    bool paid() const { return paid_; }

    static void Describe(vuvad::TypeBuilder<MiniWheel>& t);

private:
    vuvad::Animator* Swing() const;
    RewardValue* SegmentUnderPointer() const;
    // Once per wheel: a second grant of the same video, or a refusal after a collect, pays nothing.
    bool Settle(const char* how);
    void Pay(int coins);

    vuvad::Ref<RewardValue> current_;
    bool paid_ = false;
};
VUVAD_TYPE(MiniWheel, "MiniWheel");

}  // namespace game::rewards
