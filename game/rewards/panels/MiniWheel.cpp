/*
 * Follows a swinging pointer and pays coins once for each time the wheel is enabled. Update keeps
 * the multiplier and the coin text in step with the nearest segment. Collect goes through OnTap,
 * which stops the swing and either pays directly or asks for a video whose reward arrives as
 * MiniGameReward; NoThanks pays without the multiplier. Both payments pass Settle and then Pay.
 * The next level is held from OnEnable until Pay or OnDisable lets it go.
 */
#include "game/rewards/panels/MiniWheel.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/common/Names.h"
#include "game/host/Constant.h"
#include "game/rewards/Callbacks.h"
#include "game/rewards/panels/RewardValue.h"
#include "game/shell/CurrencyCounter.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/SoundController.h"

namespace game::rewards {

using GameData::MyScripts::CurrencyCounter;
using GameData::MyScripts::GameManager;
using GameData::MyScripts::GamePlayManager;
using vuvad::Log;

namespace {
// Signed difference of two angles in degrees, in -180..180.
float AngleBetween(float a, float b) {
    // fmod keeps the sign of a - b, so both corrections are needed: 350 and 10 give 340, then -20,
    // while 10 and 350 give -340, then 20. Segments on either side of zero thus count as
    // neighbours.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

vuvad::Animator* MiniWheel::Swing() const { return GetComponent<vuvad::Animator>(); }

void MiniWheel::Start() {
    if (collectButton) collectButton->onClick.AddListener([this] { CollectButtonClick(); });
    else Log::Warning("MiniWheel: no collect button set");
}

void MiniWheel::OnEnable() {
    Callbacks::OnRewardMiniWheel.Add([this] { MiniGameReward(); }, this);
    if (collectButton) collectButton->SetInteractable(true);
    // Together with the button and the swing, this undoes what the last stop and payment left
    // behind, so the wheel can be played again.
    paid_ = false;
    if (auto* swing = Swing()) swing->set_enabled(true);
    if (auto* level = GamePlayManager::Instance()) level->HoldNextLevel(*this, true);
    // Forgets the last segment and looks for one at once, so that multiplier and text are right
    // before the first Update.
    current_ = nullptr;
    if (RewardValue* segment = SegmentUnderPointer()) OnPointerOverSegment(*segment);
}

void MiniWheel::OnDisable() {
    Callbacks::OnRewardMiniWheel.RemoveOwner(this);
    if (auto* level = GamePlayManager::Instance()) level->HoldNextLevel(*this, false);
}

RewardValue* MiniWheel::SegmentUnderPointer() const {
    if (!pointer) return nullptr;
    // Local angles are compared, so the pointer and the segments must measure their rotation from
    // the same zero direction.
    const float at = pointer->localEulerAngles().z;
    RewardValue* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (RewardValue* segment : gameObject().GetComponentsInChildren<RewardValue>()) {
        float d = std::abs(AngleBetween(at, segment->transform().localEulerAngles().z));
        // The strict comparison lets the first segment in the list win a tie. With no segments the
        // result stays null.
        if (d < bestDistance) {
            bestDistance = d;
            best = segment;
        }
    }
    return best;
}

void MiniWheel::Update() {
    // Only a swinging pointer moves onto another segment.
    auto* swing = Swing();
    if (!swing || !swing->enabled()) return;
    RewardValue* segment = SegmentUnderPointer();
    // Acts only on a change of segment, which spares setting the same text every frame.
    if (segment && segment != current_.get()) OnPointerOverSegment(*segment);
}

void MiniWheel::OnPointerOverSegment(const RewardValue& segment) {
    current_ = vuvad::Ref<RewardValue>(const_cast<RewardValue*>(&segment));
    // MiniGameReward multiplies by this stored value, so the segment reached when the swing stops
    // decides the payout. The text shows the same product: 3 times 200 coins reads "+ 600".
    rewardMultiplier = segment.multiplierValue;
    auto* counter = CurrencyCounter::Instance();
    if (rewardTextMiniGame && counter)
        rewardTextMiniGame->SetText("+ " + std::to_string(segment.multiplierValue * counter->cashReward));
}

void MiniWheel::PlayButtonClickSound() {
    if (auto* sound = GameData::MyScripts::SoundController::Instance()) sound->PlayBtnClickSound();
}

// A missing host bridge counts as no video available.
bool MiniWheel::CheckAdAvailable() {
    auto* bridge = game::host::Constant::Require("MiniWheel");
    return bridge && bridge->getReward();
}

void MiniWheel::CollectButtonClick() {
    PlayButtonClickSound();
    // Listeners hear of every press, even one that OnTap then ignores.
    CollectButtonOnClick.Invoke();
    OnTap();
}

void MiniWheel::OnTap() {
    // Comes first, so a tap after the payment neither uses up a free stop nor asks for a video.
    if (paid_) return;
    if (auto* gm = GameManager::Instance(); gm && gm->isFreeStop) {
        OnStopReward();
        // The free stop is spent before the payment, so it serves for one tap only.
        gm->isFreeStop = false;
        MiniGameReward();
        return;
    }
    Callbacks::ADType = Callbacks::MiniWheelString;
    // Tested before the swing is stopped: with no video the pointer keeps moving and the player
    // can tap again or decline.
    if (!CheckAdAvailable()) {
        auto* level = GamePlayManager::Instance();
        if (level && level->uiManager) level->uiManager->SubMenu(GameData::MyScripts::Menus::NoVideo);
        return;
    }
    OnStopReward();
    // Nothing is paid yet. paid_ stays false until the reward callback arrives, so NoThanks can
    // still settle the wheel in the meantime.
    Callbacks::RequestRewardedVideo(Callbacks::MiniWheelString, "MiniWheel.OnTap");
}

void MiniWheel::OnStopReward() {
    EndSpin.Invoke();
    // Update returns early while the animator is disabled, which freezes the multiplier too.
    if (auto* swing = Swing()) swing->set_enabled(false);
}

bool MiniWheel::Settle(const char* how) {
    if (paid_) {
        // A refusal after the payment is only a late tap; a second grant is worth a line.
        if (std::string_view(how) != "NoThanks")
            Log::Warning(std::string("MiniWheel.") + how + ": this wheel has paid already; nothing more is paid");
        return false;
    }
    // Set before the caller pays, so a further grant or refusal is turned away from this moment
    // on.
    paid_ = true;
    if (collectButton) collectButton->SetInteractable(false);
    return true;
}

void MiniWheel::Pay(int coins) {
    auto* counter = CurrencyCounter::Instance();
    if (!counter) {
        Log::Warning("MiniWheel: no coin counter in this scene; the reward is not paid");
        return;
    }
    // Overwrites the level's reward, so callers must work out their amount from the old value
    // before they call Pay.
    counter->cashReward = coins;
    // The coin show owns the next level from here.
    if (auto* level = GamePlayManager::Instance()) level->HoldNextLevel(*this, false);
    counter->ShowCashEffect(collectButton ? &collectButton->transform() : &transform());
}

void MiniWheel::MiniGameReward() {
    if (!Settle("MiniGameReward")) return;
    if (auto* level = GamePlayManager::Instance()) level->isLevelCompleteRewardGiven = true;
    auto* counter = CurrencyCounter::Instance();
    // A level reward of 200 on a segment worth 3 gives 600. Without a counter the product is 0,
    // and Pay only logs a warning.
    reward = (counter ? counter->cashReward : 0) * rewardMultiplier;
    Pay(reward);
}

void MiniWheel::NoThanks() {
    if (!Settle("NoThanks")) return;
    // The swing is stopped directly here, so EndSpin is not raised for a refusal.
    if (auto* swing = Swing()) swing->set_enabled(false);
    auto* counter = CurrencyCounter::Instance();
    Pay(counter ? counter->cashReward : 0);
}

void MiniWheel::Describe(vuvad::TypeBuilder<MiniWheel>& t) {
    t.Field("rewardTextMiniGame", &MiniWheel::rewardTextMiniGame)
        .Field("reward", &MiniWheel::reward)
        .Field("rewardMultiplier", &MiniWheel::rewardMultiplier)
        .Field("collectButton", &MiniWheel::collectButton)
        .Field("EndSpin", &MiniWheel::EndSpin)
        .Field("CollectButtonOnClick", &MiniWheel::CollectButtonOnClick)
        .Field("isAlreadyComandGiven", &MiniWheel::isAlreadyComandGiven)
        .Field("pointer", &MiniWheel::pointer)
        .Operation("CollectButtonClick", &MiniWheel::CollectButtonClick)
        .Operation("OnTap", &MiniWheel::OnTap)
        .Operation("OnStopReward", &MiniWheel::OnStopReward)
        .Operation("MiniGameReward", &MiniWheel::MiniGameReward)
        .Operation("NoThanks", &MiniWheel::NoThanks)
        .Operation("PlayButtonClickSound", &MiniWheel::PlayButtonClickSound)
        .Operation("SetAlreadyCommandBool", &MiniWheel::SetAlreadyCommandBool);
}

}  // namespace game::rewards
