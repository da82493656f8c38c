#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"

namespace vuvad {
class GameObject;
class Text;
class Transform;
}  // namespace vuvad

namespace GameData::MyScripts {

// The coin total on the merge screens, and the end-of-level payout: the coin effect appears where
// the reward was won, flies to the counter, the counter counts up to the new total, and the next
// level starts.
class CurrencyCounter : public vuvad::Behaviour {
public:
    static constexpr float CountUpSeconds = 5.0f;  // nominal: the step is a share of the whole total
    static constexpr float ContinueDelay = 0.5f;
    static constexpr float EffectFlightSeconds = 1.0f;

    static CurrencyCounter* Instance() { return instance_.get(); }

    int cashReward = 500;
    int _coinsReward = 0;
    vuvad::Ref<vuvad::Text> cashText;
    vuvad::Ref<vuvad::GameObject> coinsEffect;
    vuvad::Ref<vuvad::Transform> coinsEffectTargetPos;
    vuvad::AnimationCurve coinsEffectCurve;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void UpdateCoinsText();
    void UpdateCurrency(int amount);
    // As UpdateCurrency, leaving the text for a later refresh.
    void UpdateCurrency(int amount, float delay);
    void CurrencyDeduction(int coins);
    void CurrencyRegisterSound();
    void ShowCashEffect(vuvad::Transform* startingPos);
    void MoveTowardsTarget();
    void SetCurrency();
    void SetCompleteReward(int miniWheelReward) { cashReward = miniWheelReward; }
    int GetCashReward() const { return cashReward; }
    void SetCashReward(int cashValue) { cashReward += cashValue; }
    int GetCoinsReward() const { return _coinsReward; }
    void SetCoinsReward(int coinsValue) { _coinsReward += coinsValue; }
    void Continue();
    void SetCurrencyCounterPosition(vuvad::Vector2 newPos);

    // The number the counter shows right now (the count-up passes through it).
    int shownCoins() const { return shown_; }
    bool countingUp() const { return countingUp_; }
    // From the coin effect's appearance until the next level is started: the payout owns the reload.
    bool payoutRunning() const { return payoutRunning_; }

    static void Describe(vuvad::TypeBuilder<CurrencyCounter>& t);

private:
    void AddCoins(int amount);
    void ShowNumber(int coins);
    void ShowCashEffectAt(vuvad::GameObject* startingPos);
    vuvad::Routine CountUp(int from, int to);

    int shown_ = 0;
    bool countingUp_ = false;
    bool payoutRunning_ = false;
    static inline vuvad::Ref<CurrencyCounter> instance_;
};
VUVAD_TYPE(CurrencyCounter, "CurrencyCounter");

}  // namespace GameData::MyScripts
