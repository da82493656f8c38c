/*
 * Sits between gameplay and AdsManager, deciding whether an ad request goes on. StartAdTimer
 * begins a countdown that Update runs down, and once it ends ShowTimerAd may spend the one ad that
 * has come due. Interstitials also stop at the remove-ads flag, while banner and rewarded requests
 * do not check it.
 */
#include "game/rewards/AdsCaller.h"

#include "engine/core/Time.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RemoteSettings.h"

namespace game::rewards {

using GameData::MyScripts::PlayerPrefsHandler;

// Each Awake replaces the shared instance, so Instance returns the caller that woke last.
void AdsCaller::Awake() { instance_ = vuvad::Ref<AdsCaller>(this); }

void AdsCaller::Update() {
    if (!_startTimer || _adReady) return;
    _time -= vuvad::Time::deltaTime();
    if (_time <= 0) {
        _startTimer = false;
        _adReady = true;
    }
}

void AdsCaller::StartAdTimer() {
    _startTimer = true;
    _adReady = false;
    // With the default interval of 30, the ad comes due after about 30 seconds of summed frame
    // time.
    _time = static_cast<float>(RemoteSettings::InterTimeInterval);
}

void AdsCaller::EndAdTimer() { _startTimer = false; }

void AdsCaller::ShowTimerAd() {
    // The countdown stops even when no ad is due, so a new interval needs another StartAdTimer.
    _startTimer = false;
    if (!_adReady) return;
    _adReady = false;
    ShowInterstitialAd();
}

void AdsCaller::ShowInterstitialAd() {
    if (PlayerPrefsHandler::AdsRemoved(PlayerPrefsHandler::CurrentMode())) return;
    if (auto* m = AdsManager::Require("AdsCaller.ShowInterstitialAd")) m->ShowInterstitial();
}

void AdsCaller::ShowBanner() {
    if (auto* m = AdsManager::Require("AdsCaller.ShowBanner")) m->ShowBanner();
}

void AdsCaller::HideBanner() {
    if (auto* m = AdsManager::Require("AdsCaller.HideBanner")) m->HideBanner();
}

void AdsCaller::ShowRewardedAd() {
    if (_isRewardedAdCall) return;
    _isRewardedAdCall = true;
    // Repeated requests within half a second are dropped. The name must match the operation listed
    // in Describe, or the flag would stay set.
    Invoke("ClearRewardedAdCall", 0.5f);
    if (auto* m = AdsManager::Require("AdsCaller.ShowRewardedAd")) m->ShowRewardedAd();
}

void AdsCaller::Describe(vuvad::TypeBuilder<AdsCaller>& t) {
    t.Operation("StartAdTimer", &AdsCaller::StartAdTimer)
        .Operation("EndAdTimer", &AdsCaller::EndAdTimer)
        .Operation("ShowTimerAd", &AdsCaller::ShowTimerAd)
        .Operation("ShowInterstitialAd", &AdsCaller::ShowInterstitialAd)
        .Operation("ShowBanner", &AdsCaller::ShowBanner)
        .Operation("HideBanner", &AdsCaller::HideBanner)
        .Operation("ShowRewardedAd", &AdsCaller::ShowRewardedAd)
        .Operation("ClearRewardedAdCall", &AdsCaller::ClearRewardedAdCall);
}

}  // namespace game::rewards
