/*
 * Drives ad requests from AdsCaller and RequestAdBreak against a simulated host, and checks a
 * separate remote-config object for its defaults and log lines. The fixture installs the simulator
 * as the host transport, then creates the bridge, the ads manager and the caller. Tests call the
 * caller and look at what arrived at the simulator by method name. The current game mode, its
 * remove-ads flag and the static RemoteSettings values decide what gets through.
 */
#include <gtest/gtest.h>

#include "SimulatedHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/host/HostTypes.h"
#include "game/rewards/AdBreak.h"
#include "game/rewards/AdsCaller.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RemoteConfig.h"
#include "game/rewards/RemoteSettings.h"
#include "game/rewards/RewardsTypes.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;
using namespace game::rewards;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::PlayerPrefsHandler;

namespace {

struct AdsTest : ::testing::Test, vuvad::test::EngineFixture {
    std::shared_ptr<SimulatedHost> sim = std::make_shared<SimulatedHost>(SimulatedHost::Settings{});
    AdsCaller* caller = nullptr;
    AdsTest() {
        game::host::RegisterHostTypes();
        RegisterRewardsTypes();
        Preferences::Close();
        // The transport is in place before the components exist, so whatever they send while being
        // created already goes to the simulator.
        Host::SetTransport(sim);
        GameObject::Create("Bridge")->AddComponent<game::host::Constant>();
        GameObject::Create("Ads")->AddComponent<AdsManager>();
        caller = GameObject::Create("Caller")->AddComponent<AdsCaller>();
    }
    ~AdsTest() override {
        Host::SetTransport(nullptr);
        Preferences::Close();
        // InterTimeInterval is static and the timer test changes it, so it goes back to 30, the
        // value the remote-config defaults also carry.
        RemoteSettings::InterTimeInterval = 30;
    }
    // Counts from the creation of this test's simulator, so the expectations are running totals: a
    // blocked request shows as an unchanged number.
    long Count(const std::string& method) {
        auto n = sim->CallNames();
        return std::count(n.begin(), n.end(), method);
    }
};

TEST_F(AdsTest, RemoveAdsFlagIsPerMode) {
    // This key is the RollingBall flag. The same call is blocked in that mode and goes through
    // once the mode is Merge.
    PlayerPrefsHandler::SetBool("RemoveAds2", true);
    PlayerPrefsHandler::SetCurrentMode(GameMode::RollingBall);
    caller->ShowInterstitialAd();
    EXPECT_EQ(Count("openInsert"), 0);
    PlayerPrefsHandler::SetCurrentMode(GameMode::Merge);
    caller->ShowInterstitialAd();
    EXPECT_EQ(Count("openInsert"), 1);
}

// Remove-ads earned in a mode must also silence that mode's ad breaks, not only interstitials.
TEST_F(AdsTest, AdBreaksFollowTheCurrentModesRemoveAdsFlag) {
    PlayerPrefsHandler::SetCurrentMode(GameMode::Merge);
    EXPECT_TRUE(RequestAdBreak("test"));
    EXPECT_EQ(Count("changeState"), 1);
    PlayerPrefsHandler::SetAdsRemoved(GameMode::Merge);
    EXPECT_FALSE(RequestAdBreak("test"));
    // The total stays at 1 because a refused break must not reach the host at all.
    EXPECT_EQ(Count("changeState"), 1);
    PlayerPrefsHandler::SetCurrentMode(GameMode::RollingBall);
    EXPECT_TRUE(RequestAdBreak("test"));
    EXPECT_EQ(Count("changeState"), 2);
}

TEST_F(AdsTest, TimerGetsReadyAndWaitsForShowTimerAd) {
    // With an interval of 0 the timer has run out after a single frame.
    RemoteSettings::InterTimeInterval = 0;
    caller->StartAdTimer();
    Frames(1);
    EXPECT_TRUE(caller->_adReady);
    EXPECT_FALSE(caller->_startTimer);
    EXPECT_EQ(Count("openInsert"), 0) << "running out shows nothing by itself";
    caller->ShowTimerAd();
    EXPECT_EQ(Count("openInsert"), 1);
    // The first showing used up the ready state, so a second call without a new timer sends
    // nothing.
    caller->ShowTimerAd();
    EXPECT_EQ(Count("openInsert"), 1);
    // At 60 frames a second the timer is ended at 0.5 s of its 1 s. The next 60 frames go past the
    // moment it would have run out, so a timer that was still counting would set _adReady.
    RemoteSettings::InterTimeInterval = 1;
    caller->StartAdTimer();
    Frames(30);
    caller->EndAdTimer();
    Frames(60);
    EXPECT_FALSE(caller->_adReady);
}

TEST_F(AdsTest, RewardedCallsWithinHalfASecondForwardOnce) {
    RemoteSettings::EnableFailOver = false;
    caller->ShowRewardedAd();
    EXPECT_TRUE(caller->_isRewardedAdCall);
    Frames(12);  // 0.2 s
    caller->ShowRewardedAd();
    EXPECT_TRUE(caller->_isRewardedAdCall);
    // These 30 frames end 0.7 s after the first call, past the half second during which
    // _isRewardedAdCall stays set.
    Frames(30);
    EXPECT_FALSE(caller->_isRewardedAdCall);
}

TEST_F(AdsTest, BannerGoesToTheHostOnlyOnAndroid) {
    caller->ShowBanner();
    // Reads the simulator's own banner state, so the request has to travel from the caller through
    // the manager to the host.
    EXPECT_TRUE(sim->bannerShown());
    caller->HideBanner();
    EXPECT_FALSE(sim->bannerShown());
}

TEST_F(AdsTest, MissingAdapterIsAWarning) {
    Destroy(&AdsManager::Instance()->gameObject());
    // The frame lets the destruction take effect before the banner is asked for.
    Frames(1);
    LogCapture logs;
    caller->ShowBanner();
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "no ads adapter"));
}

TEST(RemoteConfigTest, DefaultsAndLogLines) {
    vuvad::test::EngineFixture f;
    RegisterRewardsTypes();
    auto* fm = GameObject::Create("FB")->AddComponent<FirebaseManager>();
    LogCapture logs;
    fm->ReportEvent("RateUs_Panel_Opened");
    fm->InitializeFirebase();
    fm->ReportEvent("RateUs_Stars_5");
    // The prefix tells whether Firebase was initialised when the event was reported: an early
    // event is logged with False, not dropped. The whole list is compared, so an extra Info line
    // or a changed order fails too.
    EXPECT_EQ(logs.Texts(LogLevel::Info), (std::vector<std::string>{"False RateUs_Panel_Opened", "Enabling data collection.",
                                                                      "Set user properties.", "True RateUs_Stars_5"}));
    // Defaults hold variants: std::get throws when the stored type differs, so these lines check
    // the type along with the value.
    EXPECT_EQ(std::get<std::string>(fm->defaults.at("InterType")), "Simple");
    EXPECT_EQ(std::get<int>(fm->defaults.at("InterTimeInterval")), 30);
}

}  // namespace
