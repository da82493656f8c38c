/*
 * Turns cards with one coroutine per card. A tap lands in OnCardButtonClick, which flips an
 * unlocked card straight away or asks for a video for a locked one; Reward then flips the card
 * whose index was remembered. FlipTheCard is the shared path: it marks the card, locks the rest,
 * shakes, reveals and hands the coins to the counter. The panel holds back the next level while it
 * is enabled, and flipping_ counts the turns still running.
 */
#include "game/rewards/panels/CardReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/rewards/Callbacks.h"
#include "game/rewards/panels/Card.h"
#include "game/shell/CurrencyCounter.h"
#include "game/shell/GamePlayManager.h"

namespace game::rewards {

using GameData::MyScripts::GamePlayManager;
using vuvad::Log;

void CardReward::OnEnable() {
    rewardIndex.clear();
    clickedButtonIndex = -1;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i]) continue;
        auto* button = cards[i]->GetComponent<vuvad::Button>();
        if (!button) {
            Log::Warning("CardReward: card " + std::to_string(i) + " has no button");
            continue;
        }
        // The panel can be enabled again, and without this a single tap would then call the
        // handler twice.
        button->onClick.RemoveAllListeners();
        // The index is captured by value, so each button keeps its own after the loop has moved
        // on.
        button->onClick.AddListener([this, i] { OnCardButtonClick(static_cast<int>(i)); });
    }
    DealBonuses();
    if (auto* level = GamePlayManager::Instance()) level->HoldNextLevel(*this, true);
}

// A stopped coroutine never reaches its own decrement, so the count is cleared here.
void CardReward::OnDisable() {
    flipping_ = 0;  // hiding the panel stops its routines
    if (auto* level = GamePlayManager::Instance()) level->HoldNextLevel(*this, false);
}

// The same coins are on the table every level; which card holds which moves on each level.
void CardReward::DealBonuses() {
    // The values are all collected before any is written back, because writing in place would
    // overwrite ones still to be read.
    std::vector<int> bonuses;
    for (const auto& card : cards)
        if (card) bonuses.push_back(card->coinBonus);
    if (bonuses.empty()) return;
    // With bonuses 100, 200, 300 and a counter of 4 the shift is 4 % 3 = 1, and the cards get 200,
    // 300, 100. A negative counter is raised to 0 first, as the cast would make it a huge number.
    const std::size_t shift =
        static_cast<std::size_t>(std::max(0, GameData::MyScripts::PlayerPrefsHandler::LevelsCounter())) % bonuses.size();
    std::size_t k = 0;
    for (const auto& card : cards)
        if (card) card->SetCoinBonus(bonuses[(k++ + shift) % bonuses.size()]);
}

// clickedButtonIndex is -1 until a card is picked, so a Reward call before that is turned away
// here.
Card* CardReward::CardAt(int i, const char* caller) const {
    if (i < 0 || i >= static_cast<int>(cards.size()) || !cards[static_cast<std::size_t>(i)]) {
        Log::Warning(std::string("CardReward.") + caller + ": there is no card " + std::to_string(i) + " (the panel has " +
                     std::to_string(cards.size()) + "); ignored");
        return nullptr;
    }
    return cards[static_cast<std::size_t>(i)].get();
}

void CardReward::OnCardButtonClick(int i) {
    Card* card = CardAt(i, "OnCardButtonClick");
    if (!card || card->IsClicked()) return;
    // Stored before the lock is tested, because Reward reads it once the video has been watched.
    clickedButtonIndex = i;
    if (!card->IsLocked()) {
        StartRoutine(FlipTheCard(vuvad::Ref<Card>(card)));
        return;
    }
    Callbacks::RequestRewardedVideo(Callbacks::CardRewardString, "CardReward.OnCardButtonClick");
}

void CardReward::Reward() {
    if (!isActiveAndEnabled()) {
        Log::Warning("CardReward.Reward: no card panel is open; the card video grants nothing");
        return;
    }
    Card* card = CardAt(clickedButtonIndex, "Reward");
    if (!card) return;
    if (card->IsClicked()) {
        Log::Warning("CardReward.Reward: card " + std::to_string(clickedButtonIndex) + " is turned already; ignored");
        return;
    }
    StartRoutine(FlipTheCard(vuvad::Ref<Card>(card)));
}

// The Ref is taken by value so that it lives in the coroutine, and it is tested again after each
// wait because the card may be gone by then.
vuvad::Routine CardReward::FlipTheCard(vuvad::Ref<Card> card) {
    // Marked at once, so a second tap on the card before it turns does nothing.
    card->SetIsClicked(true);
    ++flipping_;
    // The panel cannot be left while a card still has to pay.
    if (nextButton) nextButton->SetActive(false);
    co_await vuvad::NextFrame{};
    if (!card) co_return;
    // The picked card is already marked and so is passed over; the unturned ones now need a video.
    for (const auto& other : cards)
        if (other && !other->IsClicked()) other->SetIsLocked(true);
    card->StartShaking();
    co_await vuvad::WaitForSeconds(FlipSeconds);
    if (!card) co_return;
    // A tween still running would turn the card again after the rotation is zeroed, so it is
    // killed first.
    vuvad::Tween::KillAllOn(card->gameObject());
    card->transform().SetLocalEulerAngles(vuvad::Vector3::zero());
    card->BlastEffect();
    card->StopShaking();
    card->SetReward();
    if (auto* counter = GameData::MyScripts::CurrencyCounter::Instance()) counter->SetCashReward(card->coinBonus);
    rewardIndex.push_back(std::to_string(card->coinBonus));
    for (const auto& other : cards)
        if (other && !other->IsClicked()) other->ShowRewardedAdPopup();
    --flipping_;
    // Turns can overlap: if a second card starts while the first still shakes, the count goes 2,
    // 1, 0 and the button returns only at 0.
    if (nextButton && flipping_ == 0) nextButton->SetActive(true);
}

// Ends the tweens first and then straightens each card, the same order as in a turn.
void CardReward::DisableItween() {
    for (const auto& card : cards) {
        if (!card) continue;
        vuvad::Tween::KillAllOn(card->gameObject());
        card->transform().SetLocalEulerAngles(vuvad::Vector3::zero());
    }
}

void CardReward::Describe(vuvad::TypeBuilder<CardReward>& t) {
    t.Field("cards", &CardReward::cards)
        .Field("nextButton", &CardReward::nextButton)
        .Field("clickedButtonIndex", &CardReward::clickedButtonIndex)
        .Operation("OnCardButtonClick", &CardReward::OnCardButtonClick)
        .Operation("Reward", &CardReward::Reward)
        .Operation("DisableItween", &CardReward::DisableItween);
}

}  // namespace game::rewards
