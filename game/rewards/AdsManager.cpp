/*
 * Carries ad requests to their backend and handles the load and display reports of an ad network.
 * Interstitials and banners go through the host bridge and only on Android, while a rewarded ad
 * takes the fail-over path to AdmobManager when RemoteSettings enables it. Failed loads schedule a
 * retry by name with a growing delay, and a successful load starts that delay afresh. Displayed
 * ads set a flag shared through AppOpenAdCaller.
 */
#include "game/rewards/AdsManager.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/host/Constant.h"
#include "game/rewards/RemoteSettings.h"

namespace game::rewards {

using vuvad::Log;

// Callers must check the result for null. The warning carries the caller's name, which must itself
// not be null.
AdsManager* AdsManager::Require(const char* caller) {
    if (auto* m = Instance()) return m;
    Log::Warning(std::string(caller) + ": no ads adapter (AdsManager); nothing done");
    return nullptr;
}

void AdsManager::Awake() {
    // The first adapter stays the shared one. A later copy returns here, so it neither takes over
    // the instance nor is kept across scene loads.
    if (instance_) return;
    instance_ = vuvad::Ref<AdsManager>(this);
    vuvad::DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
    // Only the adapter that holds the instance clears it; destroying a duplicate must not cut off
    // the one in use.
    if (instance_.get() == this) instance_.Reset();
}

namespace {
// Returns null off Android as well as when no bridge exists, so the three requests below become
// no-ops on other platforms without a warning of their own.
host::Constant* BridgeOnAndroid() {
    if (!vuvad::Application::isAndroid()) return nullptr;
    return host::Constant::instance();
}
}  // namespace

void AdsManager::ShowInterstitial() {
    if (auto* c = BridgeOnAndroid()) c->openInsert();
}
void AdsManager::ShowBanner() {
    if (auto* c = BridgeOnAndroid()) c->openBanner();
}
void AdsManager::HideBanner() {
    if (auto* c = BridgeOnAndroid()) c->destroyBanner();
}
void AdsManager::ShowRewardedAd() {
    // Fail-over is off by default, so a rewarded request normally ends here, before AdmobManager
    // is looked up.
    if (!RemoteSettings::EnableFailOver) return;
    if (auto* admob = AdmobManager::Instance()) admob->ShowRewardedAd();
    else Log::Warning("AdsManager.ShowRewardedAd: no AdmobManager for the fail-over");
}

namespace {
// Doubles the wait with each failure in a row: attempts 1, 2 and 3 give 2, 4 and 8 seconds. There
// is no upper limit.
float RetryDelay(int attempt) { return std::pow(2.0f, static_cast<float>(attempt)); }
}  // namespace

void AdsManager::OnInterstitialLoaded() {
    // Resetting the count makes the next failure wait 2 seconds again instead of continuing the
    // old series.
    interstitialRetryAttempt = 0;
    Log::Info("Interstitial loaded");
}
void AdsManager::OnInterstitialLoadFailed(int errorCode) {
    Log::Info("Interstitial failed to load with error code: " + std::to_string(errorCode));
    // Counted before the delay is worked out, so the first failure waits 2 seconds, not 1.
    interstitialRetryAttempt++;
    Invoke("RetryInterstitialLoad", RetryDelay(interstitialRetryAttempt));
}
// A display failure is only logged; the retry count and the pending retry belong to loading.
void AdsManager::OnInterstitialDisplayFailed(int errorCode) {
    Log::Info("Interstitial failed to display with error code: " + std::to_string(errorCode));
}
void AdsManager::OnInterstitialDisplayed() {
    Log::Info("Interstitial ad displayed");
    AppOpenAdCaller::IsInterstitialAdPresent = true;
}
void AdsManager::OnInterstitialDismissed() { Log::Info("Interstitial dismissed"); }
void AdsManager::OnRewardedAdLoaded() {
    rewardedRetryAttempt = 0;
    Log::Info("Rewarded ad loaded");
}
void AdsManager::OnRewardedAdLoadFailed(int errorCode) {
    Log::Info("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
    // Rewarded loads keep their own count, so interstitial failures do not lengthen this delay.
    rewardedRetryAttempt++;
    Invoke("RetryRewardedLoad", RetryDelay(rewardedRetryAttempt));
}
void AdsManager::OnRewardedAdDisplayFailed(int errorCode) {
    Log::Info("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
}
void AdsManager::OnRewardedAdDisplayed() {
    Log::Info("Rewarded ad displayed");
    // Rewarded ads raise the same flag as interstitials, so it cannot tell which kind was
    // displayed.
    AppOpenAdCaller::IsInterstitialAdPresent = true;
}
void AdsManager::OnRewardedAdDismissed() { Log::Info("Rewarded ad dismissed"); }
void AdsManager::OnRewardedAdClicked() { Log::Info("Rewarded ad clicked"); }

void AdsManager::Describe(vuvad::TypeBuilder<AdsManager>& t) {
    // The two retry operations are listed because the load-failure handlers pass these names to
    // Invoke; rename them in both places.
    t.Field("maxSdkKey", &AdsManager::maxSdkKey)
        .Field("interstitialAdUnitId", &AdsManager::interstitialAdUnitId)
        .Field("rewardedAdUnitId", &AdsManager::rewardedAdUnitId)
        .Field("bannerAdUnitId", &AdsManager::bannerAdUnitId)
        .Operation("ShowInterstitial", &AdsManager::ShowInterstitial)
        .Operation("ShowBanner", &AdsManager::ShowBanner)
        .Operation("HideBanner", &AdsManager::HideBanner)
        .Operation("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .Operation("RetryInterstitialLoad", &AdsManager::RetryInterstitialLoad)
        .Operation("RetryRewardedLoad", &AdsManager::RetryRewardedLoad);
}

void AdmobManager::Start() {
    // The first AdmobManager to start keeps the place while its reference is set. AdsManager finds
    // nothing for the fail-over before this has run.
    if (!instance_) instance_ = vuvad::Ref<AdmobManager>(this);
}

void AdmobManager::Describe(vuvad::TypeBuilder<AdmobManager>& t) {
    t.Operation("ShowInterstitial", &AdmobManager::ShowInterstitial)
        .Operation("ShowRewardedAd", &AdmobManager::ShowRewardedAd)
        .Operation("HideBanner", &AdmobManager::HideBanner);
}

void AppOpenAdCaller::Describe(vuvad::TypeBuilder<AppOpenAdCaller>& t) {
    t.Field("appOpenID", &AppOpenAdCaller::appOpenID)
        .Operation("InitAppOpen", &AppOpenAdCaller::InitAppOpen)
        .Operation("ShowAppOpenAd", &AppOpenAdCaller::ShowAppOpenAd);
}

}  // namespace game::rewards
