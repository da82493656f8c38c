/*
 * Checks Constant, the bridge between the game and its host, in test mode, in live mode without a
 * host and with a simulated Android host. Make sets up the mode and creates the bridge together
 * with a RewardNode. Calls from the game go out through Constant, while messages from the host are
 * posted to an object by its name and delivered in a later frame, so the tests run frames before
 * they look at the effect. The video tests follow one rule: a newer request replaces the older
 * one, and a pending action is granted at most once.
 */
#include <gtest/gtest.h>

#include "SimulatedHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/HostMessageSystem.h"
#include "game/host/AppPreferences.h"
#include "game/host/Constant.h"
#include "game/host/HostTypes.h"
#include "game/host/PrefListner.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;
using game::host::Constant;
using game::host::RewardNode;

namespace {

// Test and DesktopLive have no transport and differ only in isTest. Android has one, and there the
// bridge switches isTest off by itself.
enum class Mode { Test, DesktopLive, Android };

struct HostBridgeTest : ::testing::Test, vuvad::test::EngineFixture {
    std::shared_ptr<SimulatedHost> sim;
    HostBridgeTest() {
        game::host::RegisterHostTypes();
        InstallHostMessages(engine);
    }
    ~HostBridgeTest() override {
        // The transport and both stores outlive a single test, so they are cleared here for the
        // next one.
        Host::SetTransport(nullptr);
        game::host::AppPreferences::Reset();
        Vollmark::PrefListner::Reset();
    }
    Constant* Make(Mode mode, SimulatedHost::Settings settings = {}) {
        if (mode == Mode::Android) {
            sim = std::make_shared<SimulatedHost>(settings);
            Host::SetTransport(sim);
            // Lets the simulated host advance with the engine's frames, which its video needs in
            // order to finish.
            engine.AddSystem<SimulatedHostSystem>(sim);
        } else {
            Host::SetTransport(nullptr);
        }
        auto* o = GameObject::Create("Bridge");
        // AddComponent would otherwise wake the bridge at once, before isTest has been set for the
        // chosen mode.
        engine.SuspendAwake();
        auto* c = o->AddComponent<Constant>();
        c->isTest = mode != Mode::DesktopLive;  // Android keeps the default and the bridge clears it
        engine.ResumeAwake({o});
        // Host messages find their receiver by name, so the object must be called exactly
        // "RewardNode".
        GameObject::Create("RewardNode")->AddComponent<RewardNode>();
        return c;
    }
};

TEST_F(HostBridgeTest, QueriesInEachMode) {
    struct Row {
        Mode mode;
        std::string channel;
        bool reward;
        int age;
        std::string ruanZhu;
    };
    SimulatedHost::Settings s;
    s.channel = "hw";
    s.reward = false;
    s.age = 16;
    // The settings in s reach only the Android row. Its channel, reward and age all differ from
    // the live desktop values, so a bridge that ignored the host would be noticed.
    const Row rows[] = {{Mode::Test, "none", false, 18, ""},
                        {Mode::DesktopLive, "xiaomi", true, 8, "VuvadAzav Studio"},
                        {Mode::Android, "hw", false, 16, "VuvadAzav Studio"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.mode));
        Constant* c = Make(r.mode, s);
        EXPECT_EQ(c->getChannel(), r.channel);
        EXPECT_EQ(c->getReward(), r.reward);
        EXPECT_EQ(c->getAge(), r.age);
        EXPECT_EQ(c->getRuanZhu(), r.ruanZhu);
        // Removes this bridge before the next row creates its own, so that two modes never
        // overlap.
        Destroy(&c->gameObject());
        Frames(1);
    }
}

TEST_F(HostBridgeTest, LogLinesUseCachedValuesAndFullWidthColons) {
    Constant* c = Make(Mode::DesktopLive);
    // Capturing starts after Make, which keeps the bridge's start-up lines out of the exact list
    // below.
    LogCapture logs;
    c->getReward();
    c->getChannel();
    c->getAge();
    c->getStatus();
    c->getAdProj();
    c->changeState(game::host::HostState::AdBreak);
    c->showTip("hi");
    // The list fixes wording and order: truth values are written as True, and the state AdBreak
    // appears as its number, 3.
    EXPECT_EQ(logs.Texts(LogLevel::Info), (std::vector<std::string>{"getReward：True", "getChannel：xiaomi", "getAge：8",
                                                                      "getStatus0", "getAdProjTrue", "changeState3",
                                                                      "showTip：hi"}));
}

TEST_F(HostBridgeTest, TestModeSkipsSomeLogs) {
    Constant* c = Make(Mode::Test);
    LogCapture logs;
    c->showTip("x");
    c->clickYS();
    c->clickKF();
    c->wuchu();
    c->moreGame();
    // Of the five calls only moreGame leaves an info line in test mode.
    EXPECT_EQ(logs.Texts(LogLevel::Info), (std::vector<std::string>{"moreGame"}));
}

TEST_F(HostBridgeTest, DesktopGrantsAtOnceAndOnlyLatestActionIsPending) {
    Constant* c = Make(Mode::Test);
    LogCapture logs;
    int first = 0, second = 0;
    c->openVideo([&] { first++; });
    EXPECT_EQ(first, 1) << "granted before openVideo returns";
    EXPECT_TRUE(logs.Contains("openVideo platform=LinuxPlayer, isTest=True, hasCallback=True"));
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Info, "openVideo test/editor direct reward"));
    // Outside test mode the desktop still grants at once, but a warning records that no video was
    // shown.
    c->isTest = false;
    c->openVideo([&] { second++; });
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "openVideo direct reward on non-Android platform"));
    c->openVideo(nullptr);
    EXPECT_TRUE(c->rewardEvent.Empty()) << "a request without an action clears the pending one";
}

TEST_F(HostBridgeTest, AndroidVideoRewardsThroughTheMessagePath) {
    LogCapture logs;
    Constant* c = Make(Mode::Android);
    // Make had set isTest to true, so finding it false shows that the bridge changed it on waking.
    EXPECT_FALSE(c->isTest);
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "Android runtime detected, force Constant.isTest=false"));
    int first = 0, second = 0;
    c->openVideo([&] { first++; });
    // Replaces the first action while that is still waiting, so only the second may be granted
    // when the video ends.
    c->openVideo([&] { second++; });
    EXPECT_EQ(first + second, 0);
    // At sixty frames a second this is 4 s, which leaves room for the message to arrive after the
    // video.
    Frames(240);  // the simulated video plays for 3 s
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Info, "RewardSuccess"));
    // The one success has already used up the pending action, so ten more find nothing to grant
    // and only leave warnings.
    for (int i = 0; i < 10; ++i) Host::PostMessage("RewardNode", "RewardSuccess", "");
    Frames(1);
    EXPECT_EQ(second, 1) << "a replayed success grants nothing";
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "RewardSuccess ignored: no rewarded video is pending"));
}

TEST_F(HostBridgeTest, AnEarlySuccessUsesUpTheRequest) {
    Constant* c = Make(Mode::Android);
    int grants = 0;
    c->openVideo([&] { grants++; });
    Host::PostMessage("RewardNode", "RewardSuccess", "");  // before the video has finished
    Frames(1);
    // A success grants whatever is pending and clears it in the same step, no matter how far the
    // video has played.
    EXPECT_EQ(grants, 1);
    Frames(240);  // the video's own success finds nothing pending
    EXPECT_EQ(grants, 1);
    EXPECT_TRUE(c->rewardEvent.Empty());
}

TEST_F(HostBridgeTest, MessagesReachOnlyHostCallableOperations) {
    Constant* c = Make(Mode::Android);
    LogCapture logs;
    // The object exists but the operation is not open to the host; the next message names an
    // object that does not exist. Each is dropped with one warning, which makes the two counted
    // below.
    Host::PostMessage("Bridge", "exit", "");
    Host::PostMessage("Nobody", "RewardSuccess", "");
    Frames(1);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(logs.CountAt(LogLevel::Warning), 2u);
    (void)c;
}

TEST_F(HostBridgeTest, AndroidCallsReachTheHost) {
    Constant* c = Make(Mode::Android);
    c->changeState(game::host::HostState::EnteringPlay);
    c->openInsert();
    c->openBanner();
    c->clickKF();
    c->clickYS();
    auto names = sim->CallNames();
    // The search ignores order and additional calls. No call named clickKF is expected: the list
    // has openDialog in its place.
    for (const char* m : {"changeState", "openInsert", "openBanner", "openDialog", "clickYS"})
        EXPECT_NE(std::find(names.begin(), names.end(), m), names.end()) << m;
    EXPECT_TRUE(sim->bannerShown());
}

TEST_F(HostBridgeTest, MissingBridgeIsAWarningNotACrash) {
    Host::SetTransport(nullptr);
    LogCapture logs;
    // Called directly, with no Constant in the scene, so the receiver has no pending action to
    // look up and must stop at a warning.
    GameObject::Create("RewardNode")->AddComponent<RewardNode>()->RewardSuccess("");
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "no host bridge"));
}

TEST_F(HostBridgeTest, HostStoreAndSceneReports) {
    Make(Mode::Android);
    game::host::AppPreferences::SetInt("a", 5);
    EXPECT_EQ(game::host::AppPreferences::GetInt("a"), 5);
    EXPECT_EQ(game::host::AppPreferences::GetString("missing", "d"), "d");
    auto* o = GameObject::Create("Listener");
    TypeRegistry::Instance().Register<Vollmark::UseOfPrefListner>("UseOfPrefListner");
    o->AddComponent<Vollmark::UseOfPrefListner>();
    // More than 3 s at sixty frames a second, enough for the listener to send its reports.
    Frames(200);
    auto names = sim->CallNames();
    // Exact counts, because a listener that reported again in each frame would pass a mere search
    // for the name.
    EXPECT_EQ(std::count(names.begin(), names.end(), "CurrentLoadedScene"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "SetHandler"), 4);
    EXPECT_EQ(std::count(names.begin(), names.end(), "updateWaitTime"), 1);
    EXPECT_EQ(game::host::AppPreferences::GetInt("isSavedStatistis"), 1);
}

}  // namespace

namespace {
TEST_F(HostBridgeTest, OnlyTheFirstRewardNodeSurvivesLoads) {
    Make(Mode::Test);
    GameObject::Create("RewardNode")->AddComponent<RewardNode>();
    Frames(2);  // Make() made one already; both start
    std::size_t alive = 0;
    // Counts every object still in the list, so the second node must have been removed completely
    // within the two frames, not just marked for destruction.
    for (auto& o : engine.objects())
        if (o->name() == "RewardNode") alive++;
    EXPECT_EQ(alive, 1u) << "a second start of the splash scene must not pile up receivers";
}
}  // namespace
