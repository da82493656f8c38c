/*
 * Switches the pictures, the shake and the burst of one card and keeps its reward values. Nothing
 * here tests the locked or clicked flags: the panel holding the cards reads them and calls these
 * methods in the order of a turn. Parts that are not set are skipped.
 */
#include "game/rewards/panels/Card.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace game::rewards {

namespace {
void Show(const vuvad::Ref<vuvad::Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}
}  // namespace

// The video badge is hidden as well, so a card turned after a video does not keep it over its
// reward.
void Card::SetReward() {
    Show(rewardedAdBg, false);
    Show(questionIcon, false);
    Show(rewardIcon, true);
    if (cardImage && cardOpen) cardImage->sprite = cardOpen;
}

void Card::StartShaking() {
    if (auto* shake = GetComponent<vuvad::Animator>()) shake->set_enabled(true);
}

// Disabling the animator alone would leave the card at the angle of its last frame, so the
// rotation is zeroed afterwards.
void Card::StopShaking() {
    if (auto* shake = GetComponent<vuvad::Animator>()) shake->set_enabled(false);
    transform().SetLocalEulerAngles(vuvad::Vector3::zero());
}

void Card::BlastEffect() {
    if (explosion) explosion->SetActive(true);
}

void Card::ShowRewardedAdPopup() { Show(rewardedAdBg, true); }

void Card::SetCardReward(int categoryIndex, int i, const std::string& type) {
    vehicleIndex = categoryIndex;
    index = i;
    rewardType = type;
}

// Value and label change together, so the card shows the amount that is later read from coinBonus:
// 100 gives "+100".
void Card::SetCoinBonus(int coins) {
    coinBonus = coins;
    if (bonusText) bonusText->SetText("+" + std::to_string(coins));
}

void Card::Describe(vuvad::TypeBuilder<Card>& t) {
    t.Field("rewardIcon", &Card::rewardIcon)
        .Field("questionIcon", &Card::questionIcon)
        .Field("cardImage", &Card::cardImage)
        .Field("rewardedAdBg", &Card::rewardedAdBg)
        .Field("cardOpen", &Card::cardOpen)
        .Field("explosion", &Card::explosion)
        .Field("cashIcon", &Card::cashIcon)
        .Field("vehicleIndex", &Card::vehicleIndex)
        .Field("index", &Card::index)
        .Field("rewardType", &Card::rewardType)
        .Field("coinBonus", &Card::coinBonus)
        .Field("bonusText", &Card::bonusText)
        .Operation("SetReward", &Card::SetReward)
        .Operation("StartShaking", &Card::StartShaking)
        .Operation("StopShaking", &Card::StopShaking)
        .Operation("BlastEffect", &Card::BlastEffect)
        .Operation("ShowRewardedAdPopup", &Card::ShowRewardedAdPopup);
}

}  // namespace game::rewards
