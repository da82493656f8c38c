#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game::rewards {

// The facade gameplay code asks for banners and interstitials: applies the remove-ads flag and
// the interstitial timer, then hands the request to the ads adapter.
class AdsCaller : public vuvad::Behaviour {
public:
    static constexpr const char* RemoveAdsString = "RemoveAds";
    static AdsCaller* Instance() { return instance_.get(); }

    float _time = 0;
    bool _startTimer = false;
    bool _adReady = false;
    bool _isRewardedAdCall = false;

    void Awake() override;
    void Update() override;

    void StartAdTimer();
    void EndAdTimer();
    void ShowTimerAd();
    void ShowInterstitialAd();
    bool IsInterstitialAdAvailable() const { return false; }
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    bool IsRewardedAdAvailable() const { return false; }
    void ClearRewardedAdCall() { _isRewardedAdCall = false; }

    static void Describe(vuvad::TypeBuilder<AdsCaller>& t);

private:
    static inline vuvad::Ref<AdsCaller> instance_;
};
VUVAD_TYPE(AdsCaller, "AdsCaller");

}  // namespace game::rewards
