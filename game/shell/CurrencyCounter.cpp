/*
 * Keeps the saved coin total and its on-screen number in step, and runs the payout that ends a
 * level. ShowCashEffect places the effect and marks the payout as running, MoveTowardsTarget flies
 * it to the counter, and SetCurrency saves the new total and starts the count-up, which leads to
 * Continue and the next scene load. The first three do not call one another, so the caller sets
 * their order and timing. While the payout is marked as running, GamePlayManager leaves the reload
 * to Continue.
 */
#include "game/shell/CurrencyCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

using vuvad::GameObject;
using vuvad::Transform;

void CurrencyCounter::Awake() { instance_ = vuvad::Ref<CurrencyCounter>(this); }

void CurrencyCounter::OnEnable() { UpdateCoinsText(); }

void CurrencyCounter::OnDestroy() {
    // Clears the reference only if it still points here, so a counter that has already taken over
    // in its Awake is not unregistered by the old one's destruction.
    if (instance_.get() == this) instance_.Reset();
}

void CurrencyCounter::ShowNumber(int coins) {
    shown_ = coins;
    if (cashText) cashText->SetText(std::to_string(coins));
}

void CurrencyCounter::UpdateCoinsText() { ShowNumber(PlayerPrefsHandler::Coins()); }

void CurrencyCounter::AddCoins(int amount) {
    // The total stops at zero: 30 coins with an amount of -50 saves 0, not -20.
    PlayerPrefsHandler::SetCoins(std::max(0, PlayerPrefsHandler::Coins() + amount));
}

void CurrencyCounter::UpdateCurrency(int amount) {
    AddCoins(amount);
    UpdateCoinsText();
}

void CurrencyCounter::UpdateCurrency(int amount, float /*delay*/) { AddCoins(amount); }

void CurrencyCounter::CurrencyDeduction(int coins) {
    CurrencyRegisterSound();
    PlayerPrefsHandler::SetCoins(PlayerPrefsHandler::Coins() - coins);
    UpdateCoinsText();
}

void CurrencyCounter::CurrencyRegisterSound() {
    if (auto* sound = SoundController::Instance()) sound->PlayBuySound();
}

void CurrencyCounter::ShowCashEffect(Transform* startingPos) {
    if (!coinsEffect) {
        vuvad::Log::Warning("CurrencyCounter.ShowCashEffect: no coin effect set");
        return;
    }
    // A null start is allowed and leaves the effect where it already stands.
    if (startingPos) coinsEffect->transform().SetPosition(startingPos->position());
    payoutRunning_ = true;
    coinsEffect->SetActive(true);
}

// Takes a GameObject in place of a Transform; Describe publishes this form under the name
// ShowCashEffect.
void CurrencyCounter::ShowCashEffectAt(GameObject* startingPos) {
    ShowCashEffect(startingPos ? &startingPos->transform() : nullptr);
}

void CurrencyCounter::MoveTowardsTarget() {
    if (!coinsEffect || !coinsEffectTargetPos) {
        vuvad::Log::Warning("CurrencyCounter.MoveTowardsTarget: the coin effect or its target is not set");
        return;
    }
    vuvad::Ref<GameObject> effect = coinsEffect;
    auto move = vuvad::Tween::Move(effect->transform(), coinsEffectTargetPos->position(), EffectFlightSeconds);
    // An empty curve is not applied, so the tween keeps its own easing.
    if (coinsEffectCurve.length() > 0) move.SetEase(coinsEffectCurve);
    // Runs when the flight ends, by which time the effect may have been destroyed; the captured
    // Ref is therefore tested before use.
    move.OnComplete([effect] {
        if (!effect) return;
        if (Transform* child = effect->transform().Find("CoinsAnimator"))
            if (auto* animator = child->gameObject().GetComponent<vuvad::Animator>()) animator->Play("CoinsDisappear");
    });
}

void CurrencyCounter::SetCurrency() {
    int oldTotal = PlayerPrefsHandler::Coins();
    int newTotal = std::max(0, oldTotal + cashReward);
    // Saved in full before the animation starts, so leaving the scene during the count-up costs
    // the player nothing. The routine below only changes what is shown.
    PlayerPrefsHandler::SetCoins(newTotal);
    StartRoutine(CountUp(oldTotal, newTotal));
}

vuvad::Routine CurrencyCounter::CountUp(int from, int to) {
    countingUp_ = true;
    // The per-frame step (a share of the whole new total) is shown truncated; the fraction is
    // carried, so short frames and small totals still reach the total in the nominal time.
    double counted = std::clamp(from, 0, to);
    ShowNumber(static_cast<int>(counted));
    // With no gain the start already equals the total, so the loop is skipped and the closing
    // steps run at once.
    while (shown_ < to) {
        co_await vuvad::NextFrame{};
        // The step depends on the total, not on the gain. Counting from 1000 to 1500 adds 1500 / 5
        // = 300 a second, about 5 per frame at 60 frames a second, and is done in under two
        // seconds; only a count from 0 takes the full five.
        counted = std::clamp(counted + static_cast<double>(to) * vuvad::Time::deltaTime() / CountUpSeconds, 0.0,
                             static_cast<double>(to));
        ShowNumber(static_cast<int>(std::floor(counted)));
    }
    countingUp_ = false;
    // Reads the saved total again instead of showing the target, so coins added or spent during
    // the count are included.
    UpdateCoinsText();
    if (coinsEffect) coinsEffect->SetActive(false);
    CurrencyRegisterSound();
    Invoke("Continue", ContinueDelay);
}

void CurrencyCounter::Continue() {
    // A reward panel still paying into the same reward (a card turning over) keeps the level.
    if (auto* level = GamePlayManager::Instance(); level && level->NextLevelHeld()) {
        // Asks again every half second until the last hold is released. payoutRunning_ stays set
        // meanwhile, so the reload is still owned by this counter.
        Invoke("Continue", ContinueDelay);
        return;
    }
    payoutRunning_ = false;
    if (auto* gm = GameManager::Instance()) gm->StartMode();
    else vuvad::Log::Warning("CurrencyCounter.Continue: no game manager; the next level is not started");
}

void CurrencyCounter::SetCurrencyCounterPosition(vuvad::Vector2 newPos) {
    if (auto* rect = GetComponent<vuvad::RectTransform>()) rect->SetAnchoredPosition(newPos);
}

void CurrencyCounter::Describe(vuvad::TypeBuilder<CurrencyCounter>& t) {
    // UpdateCurrency is overloaded, so the cast below is needed to pick the one-argument form,
    // which also refreshes the text.
    t.Field("cashReward", &CurrencyCounter::cashReward)
        .Field("_coinsReward", &CurrencyCounter::_coinsReward)
        .Field("cashText", &CurrencyCounter::cashText)
        .Field("coinsEffect", &CurrencyCounter::coinsEffect)
        .Field("coinsEffectTargetPos", &CurrencyCounter::coinsEffectTargetPos)
        .Field("coinsEffectCurve", &CurrencyCounter::coinsEffectCurve)
        .Operation("UpdateCoinsText", &CurrencyCounter::UpdateCoinsText)
        .Operation("UpdateCurrency", static_cast<void (CurrencyCounter::*)(int)>(&CurrencyCounter::UpdateCurrency))
        .Operation("CurrencyDeduction", &CurrencyCounter::CurrencyDeduction)
        .Operation("CurrencyRegisterSound", &CurrencyCounter::CurrencyRegisterSound)
        .Operation("ShowCashEffect", &CurrencyCounter::ShowCashEffectAt)
        .Operation("MoveTowardsTarget", &CurrencyCounter::MoveTowardsTarget)
        .Operation("SetCurrency", &CurrencyCounter::SetCurrency)
        .Operation("SetCompleteReward", &CurrencyCounter::SetCompleteReward)
        .Operation("SetCashReward", &CurrencyCounter::SetCashReward)
        .Operation("SetCoinsReward", &CurrencyCounter::SetCoinsReward)
        .Operation("Continue", &CurrencyCounter::Continue);
}

}  // namespace GameData::MyScripts
