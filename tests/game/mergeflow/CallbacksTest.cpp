/*
 * Checks how Callbacks turns the reward identifier in its static ADType into at most one event
 * when an ad has been watched. The fixture subscribes a counter to nine reward events, and Grant
 * sets the identifier and reports the ad as watched. The events are static and outlive each test,
 * so the subscriptions have to be removed at the end. Further tests follow the RemoveAds flag into
 * preferences and a request through the host bridge.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/rewards/Callbacks.h"
#include "game/shell/MergeFlowTypes.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::rewards::Callbacks;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::PlayerPrefsHandler;

struct CallbacksTest : ::testing::Test, vuvad::test::EngineFixture {
    vuvad::LogCapture logs;
    std::map<std::string, int> raised;
    // Each event is kept with the token it returned, which the destructor needs to remove exactly
    // that handler.
    std::vector<std::pair<vuvad::Event<>*, vuvad::Event<>::Token>> subscriptions;
    CallbacksTest() {
        vuvad::Preferences::Close();
        GameData::MyScripts::RegisterMergeFlowTypes();
        const std::pair<const char*, vuvad::Event<>*> events[] = {
            {"Revive", &Callbacks::OnRewardRevive},        {"UpgradeBall", &Callbacks::OnRewardUpgradeBall},
            {"Shield", &Callbacks::OnRewardShield},        {"Magnet", &Callbacks::OnRewardMagnet},
            {"BallSkin", &Callbacks::OnRewardBallSkin},    {"DownGradeWall", &Callbacks::OnRewardRewardDownGradeWall},
            {"MiniWheel", &Callbacks::OnRewardMiniWheel},  {"RollingBallSkin", &Callbacks::OnRewardRollingBallSkin},
            {"SkipLevel", &Callbacks::OnRewardSkipLevel}};
        // The handler owns a copy of the label and captures this, so it must not outlive the
        // fixture.
        for (auto [name, event] : events)
            subscriptions.emplace_back(event, event->Add([this, n = std::string(name)] { ++raised[n]; }));
    }
    ~CallbacksTest() override {
        for (auto [event, token] : subscriptions) event->Remove(token);
        vuvad::Preferences::Close();
    }
    void Grant(const std::string& id) {
        Callbacks::ADType = id;
        Callbacks::RewardedAdWatched();
    }
};

// Without a level manager in the scene the events still go out and the grant is only warned about.
TEST_F(CallbacksTest, EachIdentifierRaisesItsOwnEvent) {
    // Each row pairs an identifier with the counter it should raise, or null for none.
    // RollingBallSkinReward differs from its label, and "shield" and "REVIVE" show that matching
    // is case-sensitive.
    const std::pair<const char*, const char*> rows[] = {
        {"Revive", "Revive"},         {"UpgradeBall", "UpgradeBall"},     {"Shield", "Shield"},
        {"Magnet", "Magnet"},         {"BallSkin", "BallSkin"},           {"DownGradeWall", "DownGradeWall"},
        {"MiniWheel", "MiniWheel"},   {"RollingBallSkinReward", "RollingBallSkin"}, {"SkipLevel", "SkipLevel"},
        {"RefillBalls", nullptr},     {"CardReward", nullptr},            {"RemoveAds", nullptr},
        {"shield", nullptr},          {"REVIVE", nullptr},                {"", nullptr}};
    for (auto [id, event] : rows) {
        // Counts are cleared for each row but the log is not, so the checks after the loop still
        // find warnings from earlier rows.
        raised.clear();
        Grant(id);
        int total = 0;
        for (auto& [name, count] : raised) total += count;
        // The total catches an extra event, and the lookup below catches a wrong one; neither
        // check is enough alone.
        EXPECT_EQ(total, event ? 1 : 0) << id;
        if (event) {
            EXPECT_EQ(raised[event], 1) << id;
        }
    }
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Warning, "reward 'Revive' needs the level manager"));
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Warning, "found no CardReward"));
}

TEST_F(CallbacksTest, RemoveAdsIsStoredForTheCurrentModeOnly) {
    PlayerPrefsHandler::SetCurrentMode(GameMode::RollingBall);
    Grant("RemoveAds");
    // The key ends in the mode's number, 2 for RollingBall, so modes 0 and 1 stay without the
    // flag.
    EXPECT_TRUE(PlayerPrefsHandler::GetBool("RemoveAds2"));
    EXPECT_FALSE(PlayerPrefsHandler::GetBool("RemoveAds0"));
    EXPECT_FALSE(PlayerPrefsHandler::GetBool("RemoveAds1"));
}

// Off the device the bridge grants inside the request; the identifier stays, so a second success
// grants again.
TEST_F(CallbacksTest, RequestStoresTheIdentifierAndTheBridgeGrantsAtOnce) {
    Callbacks::RequestRewardedVideo("Magnet", "test");
    // The identifier is stored even though no bridge was there to take the request.
    EXPECT_EQ(Callbacks::ADType, "Magnet");
    EXPECT_EQ(raised["Magnet"], 0) << "no bridge: nothing granted";
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Warning, "test: no host bridge"));
    vuvad::GameObject::Create("Bridge")->AddComponent<game::host::Constant>();
    Callbacks::RequestRewardedVideo("Magnet", "test");
    // No frame runs between the request and this check, so the grant happened inside the call.
    EXPECT_EQ(raised["Magnet"], 1);
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(raised["Magnet"], 2);
}

}  // namespace
