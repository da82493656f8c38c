/*
 * Declares the ad adapters that AdsCaller's requests end in. AdsManager is the main one and turns
 * to AdmobManager for rewarded fail-over, while AppOpenAdCaller holds app-open state that
 * AdsManager's display handlers write to. The two managers each expose a shared instance, which
 * can be null.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace game::rewards {

// The ad-network adapter: every request goes to the native host through the host bridge.
class AdsManager : public vuvad::Behaviour {
public:
    // Null until an adapter has woken, and again after that adapter is destroyed.
    static AdsManager* Instance() { return instance_.get(); }
    // As Instance, but logs a warning that names the caller when there is no adapter.
    static AdsManager* Require(const char* caller);

    std::string maxSdkKey = "vuvadazavDemoSdkKey_0000000000000000000000000000000000000000000000000000000000000";
    std::string interstitialAdUnitId = "0000000000000000";
    std::string rewardedAdUnitId = "0000000000000000";
    std::string bannerAdUnitId = "ENTER_BANNER_AD_UNIT_ID_HERE";
    // Interstitial load failures since the last successful load. It is the exponent of the retry
    // delay, so a count of 3 means 8 seconds.
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    void Awake() override;
    void OnDestroy() override;

    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    // Readiness is not tracked here and the answer is always false, so do not make a show request
    // wait for it.
    bool IsInterstitialReady() const { return false; }
    bool IsRewardedAdReady() const { return false; }
    void LoadInterstitial() {}

    // What an attached network would report; wired to nothing in this design.
    void OnInterstitialLoaded();
    void OnInterstitialLoadFailed(int errorCode);
    void OnInterstitialDisplayFailed(int errorCode);
    void OnInterstitialDisplayed();
    void OnInterstitialDismissed();
    void OnRewardedAdLoaded();
    void OnRewardedAdLoadFailed(int errorCode);
    void OnRewardedAdDisplayFailed(int errorCode);
    void OnRewardedAdDisplayed();
    void OnRewardedAdDismissed();
    void OnRewardedAdClicked();
    // Called by name after the delay set in OnInterstitialLoadFailed.
    void RetryInterstitialLoad() { LoadInterstitial(); }
    void RetryRewardedLoad() {}

    static void Describe(vuvad::TypeBuilder<AdsManager>& t);

private:
    static inline vuvad::Ref<AdsManager> instance_;
};
VUVAD_TYPE(AdsManager, "AdsManager");

// The second adapter: keeps its operations, calls no SDK.
class AdmobManager : public vuvad::Behaviour {
public:
    static AdmobManager* Instance() { return instance_.get(); }
    void Start() override;
    void ShowInterstitial() {}
    // The rewarded fail-over from AdsManager ends here: the call returns without showing an ad or
    // granting a reward.
    void ShowRewardedAd() {}
    void ShowBanner() {}
    void ShowBanner(const std::string&) {}
    void HideBanner() {}
    void ShowRectBanner() {}
    void HideRectBanner() {}
    bool IsInterstitialReady() const { return false; }
    bool IsRewardedAdReady() const { return false; }
    bool IsBannerReady() const { return false; }
    bool IsRectBannerReady() const { return false; }
    static void Describe(vuvad::TypeBuilder<AdmobManager>& t);

private:
    static inline vuvad::Ref<AdmobManager> instance_;
};
VUVAD_TYPE(AdmobManager, "AdmobManager");

// Its app-open calls have empty bodies; the part other code touches is the static state below.
class AppOpenAdCaller : public vuvad::Behaviour {
public:
    std::string appOpenID;
    int orientation = 0;  // landscape
    // Set by AdsManager when an interstitial or a rewarded ad is displayed, so it covers more than
    // its name says.
    static inline bool IsInterstitialAdPresent = false;
    static inline vuvad::Event<> onAdOpeningEvent;
    static inline vuvad::Event<> onAdClosedEvent;
    void InitAppOpen() {}
    void ShowAppOpenAd() {}
    void RequestAndLoadAppOpenAd() {}
    void DestroyAppOpenAd() {}
    bool IsAppOpenAdAvailable() const { return false; }
    static void Describe(vuvad::TypeBuilder<AppOpenAdCaller>& t);
};
VUVAD_TYPE(AppOpenAdCaller, "AppOpenAdCaller");

}  // namespace game::rewards
