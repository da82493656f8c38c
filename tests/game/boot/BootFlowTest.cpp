/*
 * Launches the game with different scenes, channels and input scripts, then checks which scenes it
 * passes through, what it stores and what is on screen. Each flow test has its own BootWorld and
 * so starts from fresh preferences; values set before Launch stand for what an earlier run left
 * behind. Time passes only through Seconds and RunUntil, so the waits are chosen to fall before or
 * after the times in the scripts. The data test at the end plays nothing and checks files instead.
 */
#include <gtest/gtest.h>

#include "BootFixture.h"
#include "engine/core/DataChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageCarousel.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/setup/GameSetup.h"

using namespace vuvad;
using vuvad::test::BootWorld;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::PlayerPrefsHandler;

namespace {

SimulatedHost::Settings Channel(const std::string& channel) {
    SimulatedHost::Settings s;
    s.channel = channel;
    return s;
}

// A missing object and an object without a Text both give "<missing>", so a wrong path shows up as
// a readable mismatch and not as a null access.
std::string LabelText(BootWorld& w, const std::string& path) {
    GameObject* o = w.Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<missing>";
}

// False for an object that is inactive itself or through a parent, and also for a path that finds
// nothing.
bool Shown(BootWorld& w, const std::string& path) {
    GameObject* o = w.Find(path);
    return o && o->activeInHierarchy();
}

TEST(BootFlow, DesktopPassesHealthAtOnceAndLandsOnTheSplash) {
    BootWorld w;
    w.Launch();
    w.Seconds(0.5);
    EXPECT_EQ(w.history(), (std::vector<std::string>{"MySplash", "health", "MySplash"}));
    EXPECT_EQ(Preferences::GetString("lang"), "zh");
    // Ten more seconds give late errors and warnings time to appear before the log is compared
    // with an empty list.
    w.Seconds(10);
    EXPECT_EQ(w.log.Texts(LogLevel::Error), std::vector<std::string>{});
    EXPECT_EQ(w.log.Texts(LogLevel::Warning), std::vector<std::string>{});
}

TEST(BootFlow, StartingInAnotherSceneOpensHealthRightAfterIt) {
    {
        BootWorld w;
        w.Launch(std::nullopt, "GamePlay");
        // Launch loads the scene but runs no frame, so the history still has one entry. The health
        // scene needs the frame below.
        EXPECT_EQ(w.history(), std::vector<std::string>{"GamePlay"});
        w.engine->RunFrame(1.0f / 60.0f);
        ASSERT_GE(w.history().size(), 2u);
        EXPECT_EQ(w.history()[1], "health");
    }
    // The first world has to be gone by now, because its destructor closes the preferences store
    // that this one opens.
    BootWorld already;
    already.Launch(std::nullopt, "health");
    already.Seconds(0.5);
    EXPECT_EQ(already.history(), (std::vector<std::string>{"health", "MySplash"}));
}

TEST(BootFlow, ChannelDecidesAdvisoryAndLanguage) {
    struct Case {
        const char* channel;
        bool advisory;
        const char* lang;
    };
    // The cases keep the two results apart: "hwedu" and "none" skip the advisory like "overseas"
    // but still get "zh".
    for (const Case& c : {Case{"hw", true, "zh"}, Case{"xiaomi", true, "zh"}, Case{"overseas", false, "en"},
                          Case{"hwedu", false, "zh"}, Case{"none", false, "zh"}}) {
        SCOPED_TRACE(c.channel);
        BootWorld w;
        // Stores the opposite of the expected language, so a launch that left the value alone
        // would fail. For "overseas", which expects "en", the store starts with "zh".
        Preferences::SetString("lang", c.lang == std::string("en") ? "zh" : "en");  // last run's choice loses
        w.Launch(Channel(c.channel));
        w.Seconds(0.1);
        EXPECT_EQ(Preferences::GetString("lang"), c.lang);
        if (!c.advisory) {
            EXPECT_EQ(w.activeScene(), "MySplash");
            continue;
        }
        EXPECT_EQ(w.activeScene(), "health");
        EXPECT_TRUE(Shown(w, "HealthCanvas/HealthPanel"));
        EXPECT_EQ(LabelText(w, "HealthCanvas/HealthPanel/Agency"), "VuvadAzav Studio");
        EXPECT_EQ(LabelText(w, "HealthCanvas/HealthPanel/RuanZhuHao"), "2026SR0000001");
        EXPECT_EQ(LabelText(w, "HealthCanvas/HealthPanel/Title"), "健康游戏忠告");
        // With the 0.1 s above this makes 2.9 s, and the next wait brings it to 3.1 s, so the
        // advisory has to close between the two.
        w.Seconds(2.8);
        EXPECT_EQ(w.activeScene(), "health");
        w.Seconds(0.2);
        EXPECT_EQ(w.activeScene(), "MySplash");
    }
}

// What a player does on the first start: confirms the age question, waits for the carousel to
// show its pages, and taps the page in view.
constexpr const char* kFirstStartScript = R"(
2.0 tap 640 240     # the age panel's confirm button
5.0 tap 640 360     # the carousel's page in view: merge mode
)";

TEST(BootFlow, FirstStartAsksAgeThenAScriptedTapOpensTheModeInView) {
    BootWorld w;
    w.Launch(std::nullopt, "MySplash", kFirstStartScript);
    // Stops half a second before the scripted tap at 2.0. The next wait ends at 2.5, after the
    // tap, and the one after that at 4.0, before the tap at 5.0.
    w.Seconds(1.5);
    EXPECT_TRUE(Shown(w, "AgeCanvas/AgeScreen/AgePanel"));
    EXPECT_FALSE(Shown(w, "SplashCanvas/ModeSelect")) << "the intro waits for the answer";
    w.Seconds(1.0);
    EXPECT_FALSE(Shown(w, "AgeCanvas/AgeScreen"));
    EXPECT_TRUE(PlayerPrefsHandler::GetBool("HasAskedForAge"));
    w.Seconds(1.5);
    ASSERT_TRUE(Shown(w, "SplashCanvas/ModeSelect"));
    auto* carousel = w.Find("SplashCanvas/ModeSelect/Carousel")->GetComponent<PageCarousel>();
    EXPECT_EQ(carousel->CurrentPage(), 3);
    EXPECT_GE(w.Played("background_music"), 1u);
    // A different mode is stored first, so finding Merge afterwards shows that the tap wrote it.
    PlayerPrefsHandler::SetCurrentMode(GameMode::RollingBall);
    ASSERT_TRUE(w.RunUntil([&] { return w.activeScene() == "GamePlay"; }, 5.0));
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Merge);
    EXPECT_EQ(w.engine->scenes().GetActiveScene().buildIndex, 1);
}

// A swipe to the right brings the previous page (infinite mode) into view.
constexpr const char* kSwipeScript = R"(
3.5 down 400 360
3.55 move 600 360
3.6 move 900 360
3.7 up
4.5 tap 640 360
)";

TEST(BootFlow, LaterStartsNeverShowTheAgePanel) {
    BootWorld w;
    // Set before Launch, so the splash scene already finds the age question answered when it
    // starts.
    PlayerPrefsHandler::SetBool("HasAskedForAge", true);
    w.Launch(std::nullopt, "MySplash", kSwipeScript);
    // Ends just before the swipe begins at 3.5. The tap comes at 4.5, 0.8 s after the finger
    // lifts, which leaves the carousel time to settle on the new page.
    w.Seconds(3.4);
    EXPECT_FALSE(Shown(w, "AgeCanvas/AgeScreen/AgePanel"));
    EXPECT_TRUE(Shown(w, "SplashCanvas/ModeSelect"));
    ASSERT_TRUE(w.RunUntil([&] { return w.activeScene() == "InfiniteZone"; }, 5.0));
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Infinite);
}

}  // namespace

namespace {

// The lint's view of this module's data: the two scenes, the prefabs and the text table.
TEST(BootData, ScenesPrefabsAndTextsPassTheLint) {
    LogCapture quiet;
    Resources::SetRoot(VUVAD_ASSETS_DIR);
    vuvad::test::RegisterBootModule();
    Engine engine;
    game::SetUpEngine(engine);
    std::vector<std::string> mine;
    // The check covers all data, so the results are filtered by path and a problem in another
    // module's files does not fail this test.
    for (const LoadError& e : CheckAllData()) {
        if (e.file.starts_with("scenes/health") || e.file.starts_with("scenes/MySplash") ||
            e.file.starts_with("prefabs/ui/") || e.file.starts_with("resources/My/"))
            mine.push_back(e.ToString());
    }
    // Comparing with an empty list, not just a count, prints the text of each problem on failure.
    EXPECT_EQ(mine, std::vector<std::string>{});
}

}  // namespace
