/*
 * Runs a pop-up panel according to its tag: showing it fires the configured actions, then plays a
 * sound, subscribes to a reward or starts the revive countdown. The watch buttons only request a
 * video; for the revive and wall panels, the reward callback is what closes them. The revive panel
 * ends in one of three ways: the reward hides it, NoThanks hides it and restarts the mode, or the
 * countdown runs out and does both. Subscriptions last only while the panel is enabled.
 */
#include "game/shell/PopUpUI.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLookup.h"
#include "game/common/Names.h"
#include "game/rewards/Callbacks.h"
#include "game/shell/GameManager.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

using game::rewards::Callbacks;

namespace {

void RestartMode(const char* caller) {
    if (auto* gm = GameManager::Instance()) gm->StartMode();
    else vuvad::Log::Warning(std::string(caller) + ": no game manager; the mode is not restarted");
}

}  // namespace

bool PopUpUI::IsRevivePopup() const { return popupTag == Menus::RevivePopup; }

void PopUpUI::OnEnable() {
    // Runs for every tag, before the set-up for the panel's role.
    OnEnableEventFunction();
    auto* sound = SoundController::Instance();
    if (popupTag == Menus::LevelComplete) {
        if (sound) sound->PlayGameCompleteSound();
    } else if (IsRevivePopup()) {
        if (sound) sound->PlayGameOverSound();
        // Registered with this object as owner so that OnDisable can remove it; otherwise each
        // showing would add another callback, and one could outlive the panel it captures.
        Callbacks::OnRewardRevive.Add([this] { DisableRevivePopup(); }, this);
        StartCountDown(ReviveSeconds);
    } else if (popupTag == Menus::BreakTheWallPopup) {
        // The lowered wall lets the ball go on; an open pop-up would cover the run.
        Callbacks::OnRewardRewardDownGradeWall.Add([this] { gameObject().SetActive(false); }, this);
    }
}

void PopUpUI::OnDisable() {
    // These tests mirror the ones in OnEnable, so the tag must not change while the panel is shown
    // or its callback would stay registered.
    if (IsRevivePopup()) Callbacks::OnRewardRevive.RemoveOwner(this);
    if (popupTag == Menus::BreakTheWallPopup) Callbacks::OnRewardRewardDownGradeWall.RemoveOwner(this);
}

void PopUpUI::OnEnableEventFunction() { onEnableEvent.Invoke(); }

void PopUpUI::WatchVideoToRevive() { Callbacks::RequestRewardedVideo(Callbacks::ReviveString, "PopUpUI.WatchVideoToRevive"); }

void PopUpUI::WatchVideoToRemoveAds() {
    Callbacks::RequestRewardedVideo(Callbacks::RemoveAdsString, "PopUpUI.WatchVideoToRemoveAds");
}

void PopUpUI::WatchVideoToDownGradeWall() {
    Callbacks::RequestRewardedVideo(Callbacks::DownGradeWallString, "PopUpUI.WatchVideoToDownGradeWall");
}

void PopUpUI::NoThanks() {
    if (auto* sound = SoundController::Instance()) sound->PlayBtnClickSound();
    // Hiding the panel also stops its countdown, so the mode is not restarted a second time when
    // the five seconds would have ended.
    gameObject().SetActive(false);
    RestartMode("PopUpUI.NoThanks");
}

void PopUpUI::DisableRevivePopup() { gameObject().SetActive(false); }

vuvad::Routine PopUpUI::CountDown(int time) {
    auto* text = vuvad::FindWidget<vuvad::Text>(transform(), CounterTextPath);
    // A missing text only warns and a missing circle is ignored; the countdown still runs and
    // restarts the mode.
    if (!text) vuvad::Log::Warning("PopUpUI: no counter text at '" + std::string(CounterTextPath) + "'");
    vuvad::Ref<vuvad::Text> counter(text);
    vuvad::Ref<vuvad::Image> filler(vuvad::FindWidget<vuvad::Image>(transform(), CounterFillPath));
    const float total = static_cast<float>(time);
    // With a time of 0 the loop is skipped, so the division by total below is never reached.
    for (float elapsed = 0.0f; elapsed < total; elapsed += vuvad::Time::deltaTime()) {
        const float left = total - elapsed;
        // Rounding up shows each number for a full second and never shows 0: with 5 seconds in
        // total, 0.3 elapsed leaves 4.7, shown as 5 with the circle at 0.94, and 4.2 elapsed shows
        // 1.
        if (counter) counter->SetText(std::to_string(static_cast<int>(std::ceil(left))));
        if (filler) filler->SetFillAmount(left / total);
        co_await vuvad::NextFrame{};
    }
    // The last pass leaves a small remainder on the circle, so it is emptied here and given one
    // frame to be seen.
    if (filler) filler->SetFillAmount(0.0f);
    co_await vuvad::NextFrame{};
    // The restart has to come before the panel is hidden, because hiding it stops this routine.
    RestartMode("PopUpUI.CountDown");
    gameObject().SetActive(false);
}

void PopUpUI::StartCountDown(int time) { StartRoutine(CountDown(time)); }

void PopUpUI::Describe(vuvad::TypeBuilder<PopUpUI>& t) {
    // Data uses other names than the code in two places: "tag" is popupTag, and "CountDown" is
    // bound to StartCountDown, which starts the routine rather than just creating it.
    t.Field("tag", &PopUpUI::popupTag)
        .Field("onEnableEvent", &PopUpUI::onEnableEvent)
        .Operation("OnEnableEventFunction", &PopUpUI::OnEnableEventFunction)
        .Operation("WatchVideoToRevive", &PopUpUI::WatchVideoToRevive)
        .Operation("WatchVideoToRemoveAds", &PopUpUI::WatchVideoToRemoveAds)
        .Operation("WatchVideoToDownGradeWall", &PopUpUI::WatchVideoToDownGradeWall)
        .Operation("NoThanks", &PopUpUI::NoThanks)
        .Operation("DisableRevivePopup", &PopUpUI::DisableRevivePopup)
        .Operation("CountDown", &PopUpUI::StartCountDown);
}

}  // namespace GameData::MyScripts
