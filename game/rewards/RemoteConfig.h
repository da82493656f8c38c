/*
 * Declares the configuration and analytics components. FirebaseManager holds typed defaults and a
 * shared instance, AppmetricaUsage reports through the static AppmetricaAnalytics, and the
 * remaining managers accept their calls without acting on them.
 */
#pragma once
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game::rewards {

// Remote configuration and analytics: no service is attached, so values keep their defaults and
// events go to the log. The operations stay so that a service can be put behind them.
class FirebaseManager : public vuvad::Behaviour {
public:
    using ConfigValue = std::variant<bool, int, std::string>;
    // Null before the first manager wakes and after it is destroyed.
    static FirebaseManager* Instance() { return instance_.get(); }
    bool _firebaseInitialized = false;
    // Empty until InitializeFirebase fills it. Each entry holds a bool, an int or a string, so a
    // reader must ask for the matching type.
    std::map<std::string, ConfigValue> defaults;

    enum class FetchStatus { Canceled, Faulted, Completed };

    void Awake() override;
    void OnDestroy() override;
    void InitializeFirebase();
    void ReportEvent(const std::string& eventName);
    void ReportEvent(const std::string& eventName, const std::string& parameterName, const std::string& parameterValue);
    void FetchDataAsync();
    void FetchComplete(FetchStatus status);
    void OnFireBase() {}
    void GetRemoteData() {}
    static void Describe(vuvad::TypeBuilder<FirebaseManager>& t);

private:
    static inline vuvad::Ref<FirebaseManager> instance_;
};
VUVAD_TYPE(FirebaseManager, "FirebaseManager");

// Both reports have empty bodies, so callers need no check that a service is present.
class AppmetricaAnalytics {
public:
    // The explicit values keep each format's number fixed if the entries are reordered.
    enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4, NativeAd = 5 };
    enum class AnalyticsType { Extras = 0, GameData = 1 };
    // Taking the ad as an untyped pointer keeps any network's own types out of this header.
    static void ReportRevenue_Admob(const void* /*ad*/, AdFormat, const std::string& /*adUnit*/,
                                    const std::string& /*placement*/) {}
    static void ReportCustomEvent(AnalyticsType, const std::vector<std::string>& /*events*/) {}
};

class AppmetricaUsage : public vuvad::Behaviour {
public:
    void Start() override;
};
VUVAD_TYPE(AppmetricaUsage, "AppmetricaUsage");

class AdjustManager : public vuvad::Behaviour {
public:
    static inline vuvad::Ref<AdjustManager> Instance;
    // The latest AdjustManager to wake takes over, whereas FirebaseManager keeps the first.
    void Awake() override { Instance = vuvad::Ref<AdjustManager>(this); }
    void Admob(double /*adValue*/) {}
    void AdjustUpdateOption(bool /*isEurArea*/, bool /*isAdsPersonalized*/) {}
};
VUVAD_TYPE(AdjustManager, "AdjustManager");

// Adds nothing to Behaviour; it gives the name registered below a type.
class UmpManager : public vuvad::Behaviour {};
VUVAD_TYPE(UmpManager, "UmpManager");

}  // namespace game::rewards
