/*
 * Plays the merge scene in simulated time and checks the level, HUD, camera, ball and saved
 * progress at chosen moments. A typical test stores progress, calls Boot to load the scene, waits
 * 0.3 s for the delayed level start, then triggers an end, a revive or a power-up through the
 * manager or the UI. Progress that picks the level is stored before Boot but after Restart, which
 * drops it. Checks placed just before and just after a delay pin its length. Reloads and ad breaks
 * are compared with counts taken beforehand, so earlier ones do not matter.
 */
#include <unistd.h>

#include <fstream>
#include <functional>

#include "MergeFlowFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLookup.h"
#include "game/cameras/PerfectCameraController.h"
#include "game/merge/BallController.h"
#include "game/merge/MagnetPowerUp.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/rewards/Callbacks.h"
#include "game/rewards/RemoteSettings.h"
#include "game/shell/Controls.h"
#include "game/shell/LevelBasedParams.h"
#include "game/shell/PopUpUI.h"

namespace mergeflow {
namespace {

using namespace GameData::MyScripts;
using game::rewards::Callbacks;
using vuvad::Vector3;

constexpr GameMode kMerge = GameMode::Merge;

// The path is relative to root. A missing widget gives a placeholder string, so a wrong path shows
// up as a failed comparison instead of a null dereference.
std::string TextAt(vuvad::GameObject& root, const char* path) {
    auto* t = vuvad::FindWidget<vuvad::Text>(root.transform(), path);
    return t ? t->text : "(no text)";
}

// Null means either no player camera or a camera without a target. A camera that does exist must
// carry a PerfectCameraController, because the result of GetComponent is used unchecked.
vuvad::Transform* CameraTarget(GamePlayManager& m) {
    return m.playerCamera ? m.playerCamera->GetComponent<PerfectCameraController>()->target.get() : nullptr;
}

TEST_F(MergeFlowTest, SetUpBuildsTheSavedLevelAndStartsItAfterAQuarterSecond) {
    // Stored before Boot because the scene load picks the level: levelIndex() is already 3 when
    // Boot returns.
    PlayerPrefsHandler::SetCurrentLevel(kMerge, 3);
    Boot();
    GamePlayManager& m = Manager();
    ASSERT_TRUE(m.currentLevel);
    EXPECT_EQ(m.levelIndex(), 3);
    EXPECT_EQ(m.currentLevel->_gamePlayManager.get(), &m);
    EXPECT_EQ(m.currentPlayer.get(), &m.ballController->gameObject());
    EXPECT_TRUE(Near(m.currentPlayer->transform().position(), Vector3(300, 0, 0))) << "start point 3";
    EXPECT_EQ(CameraTarget(m), m.ballController->cameraTarget.get()) << "the camera is handed its target";
    EXPECT_TRUE(Object("Ending0").activeSelf());
    EXPECT_FALSE(Object("Ending1").activeSelf());
    EXPECT_TRUE(Near(Object("Ending0").transform().position(), Vector3(0, 0, 300)));
    // The index has already moved on to the next level's finale: this level shows Ending0 and the
    // stored index is 1.
    EXPECT_EQ(GameManager::Instance()->GetEndingSceneIndex(), 1);
    EXPECT_FALSE(Object("Level/StartMarker").activeSelf());
    EXPECT_FALSE(Object("UI/HUD").activeSelf());
    // 0.3 s is 18 frames of 1/60 s, just past the quarter second after which the level starts.
    Seconds(0.3f);
    EXPECT_TRUE(Object("Level/StartMarker").activeSelf()) << "onLevelStart ran";
    EXPECT_TRUE(Object("UI/HUD").activeSelf());
    EXPECT_FALSE(m.IsGameReadyToPlay());

    Object("UI/HUD").GetComponent<Controls>()->TapToPlay();
    EXPECT_TRUE(m.ballController->startRun);
    EXPECT_TRUE(Object("UI/HUD/TouchPad").activeSelf());
    EXPECT_FALSE(Object("UI/HUD/MenuItems").activeSelf());
    EXPECT_FALSE(Object("UI/HUD/Score").activeSelf()) << "no score in merge mode";
}

// Broken progress or data plays level 0 instead of indexing past the list.
TEST_F(MergeFlowTest, BadLevelDataFallsBackToLevelZero) {
    // An empty damage leaves the data intact. An expectedIndex of -1 means that no level is built,
    // and error is a fragment to look for in the error log.
    struct Row {
        const char* name;
        int saved;
        std::function<void(const std::filesystem::path&)> damage;
        int expectedIndex;
        const char* error;
    };
    const Row rows[] = {
        {"saved past the cycle", 25, {}, 0, "saved level 25"},
        {"saved negative", -1, {}, 0, "saved level -1"},
        {"short list", 9,
         [](const std::filesystem::path& d) {
             // Two entries against a saved level of 9: the saved number is within the cycle of 18,
             // but the list has nothing at that index.
             std::ofstream(d / "resources/Levels.json") << R"({"levels": ["levels/Level", "levels/Bare"]})";
         },
         0, "no entry 9"},
        {"level without record", 2,
         [](const std::filesystem::path& d) {
             // The saved level 2 selects the third entry, whose prefab exists but has no
             // LevelBasedParams. Entry 0 stays good, so there is a level to fall back to.
             std::ofstream(d / "resources/Levels.json")
                 << R"({"levels": ["levels/Level", "levels/Level", "levels/NoRecord"]})";
         },
         0, "has no LevelBasedParams"},
        {"no list", 4, [](const std::filesystem::path& d) { std::filesystem::remove(d / "resources/Levels.json"); },
         -1, "no level list"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row damages its own copy, never the shared test data. The process id in the name
        // keeps test processes running side by side out of each other's directory.
        auto copy = std::filesystem::temp_directory_path() / ("vuvad-mergeflow-" + std::to_string(::getpid()));
        // Leftovers have to go first: a recursive copy without an overwrite option fails on files
        // that already exist.
        std::filesystem::remove_all(copy);
        std::filesystem::copy(root, copy, std::filesystem::copy_options::recursive);
        if (row.damage) row.damage(copy);
        vuvad::Resources::SetRoot(copy);
        Restart();
        // Restart closes the preferences and begins with fresh progress, so the level is saved
        // after it and before Boot reads it.
        PlayerPrefsHandler::SetCurrentLevel(kMerge, row.saved);
        Boot();
        EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Error, row.error));
        EXPECT_EQ(Manager().levelIndex(), row.expectedIndex);
        // Start point 0 lies at the origin. The row without a list has index -1 and no start point
        // to compare with.
        if (row.expectedIndex == 0) {
            EXPECT_TRUE(Near(Manager().currentPlayer->transform().position(), Vector3(0, 0, 0)));
        }
        Seconds(0.5f);  // the scene carries on without a level
        // The engine goes before the directory its scene was loaded from. The next row points the
        // resources at a new copy, and the fixture's destructor restores the normal root after the
        // last one.
        engine.reset();
        std::filesystem::remove_all(copy);
    }
}

// Each end settles the level once, and the first end reached wins.
TEST_F(MergeFlowTest, CompleteAndOverEachSettleTheLevelOnce) {
    // The field noReloadBefore is how many seconds after the first end the scene must still be the
    // same one. It is set close to the first end's own reload time, so a reload caused by the
    // second end would come too early and be caught.
    struct Row {
        const char* name;
        std::function<void(GamePlayManager&)> ends;
        bool complete, over;
        int savedLevel, counter;
        float noReloadBefore;
    };
    // GameComplete(1) shows its panel after 1 s and reloads 2 s later, at 3 s, so nothing may load
    // by 2.8 s. A second GameComplete(0) that counted would reload at 2 s. A failure reloads at
    // about 2.5 s, hence 2.3 s. Only a completion moves the saved level from 5 to 6 and the
    // counter from 0 to 1.
    const Row rows[] = {
        {"complete twice", [](GamePlayManager& m) { m.GameComplete(1); m.GameComplete(0); }, true, false, 6, 1, 2.8f},
        {"complete then over", [](GamePlayManager& m) { m.GameComplete(1); m.GameOver(0); }, true, false, 6, 1, 2.8f},
        {"over then complete", [](GamePlayManager& m) { m.GameOver(1); m.GameComplete(0); }, false, true, 5, 0, 2.3f},
        {"over twice", [](GamePlayManager& m) { m.GameOver(1); m.GameOver(0.2f); }, false, true, 5, 0, 2.3f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        PlayerPrefsHandler::SetCurrentLevel(kMerge, 5);
        Boot();
        Seconds(0.3f);
        row.ends(Manager());
        EXPECT_EQ(Manager().IsLevelCompleted(), row.complete);
        EXPECT_EQ(Manager().IsLevelFailed(), row.over);
        EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(kMerge), row.savedLevel);
        EXPECT_EQ(PlayerPrefsHandler::LevelsCounter(), row.counter);
        std::size_t before = Loads();
        Seconds(row.noReloadBefore);
        EXPECT_EQ(Loads(), before) << "the first end's delay holds";
        // Brings the total to 3.3 s after a completion or 2.8 s after a failure. That is past the
        // first end's reload, and a second reload would show as before + 2.
        Seconds(0.5f);
        EXPECT_EQ(Loads(), before + 1) << "one reload";
    }
}

// Completing every level of the cycle from level 0: the counter counts all 18, the saved level wraps
// to 0, an ad break follows each level but the last, and the finales alternate.
TEST_F(MergeFlowTest, EighteenLevelsWrapWithAnAdBreakAfterAllButTheLast) {
    // Ad breaks can be counted only with the simulated host, as HostCalls returns 0 without one.
    // Boot runs once: from here on each level is reached through the reload that follows the
    // previous completion.
    Boot(/*videos=*/true);
    std::vector<int> endings;
    for (int level = 0; level < 18; ++level) {
        Seconds(0.3f);
        ASSERT_EQ(Manager().levelIndex(), level);
        // Records 1 whenever Ending0 is inactive, without looking at Ending1.
        endings.push_back(Object("Ending0").activeSelf() ? 0 : 1);
        // The caption counts from 1, so level index 0 reads "Level 1" and index 17 reads "Level
        // 18".
        EXPECT_EQ(TextAt(Object("UI/HUD"), "LevelNo"), "Level " + std::to_string(level + 1));
        long adBreaks = HostCalls("changeState", 3);
        std::size_t loads = Loads();
        Manager().GameComplete(1.0f);
        // 63 frames, just over the 1 s delay given to GameComplete, so the panel is up and the ad
        // break has been requested, but the reload is still about 2 s away.
        Seconds(1.05f);
        EXPECT_TRUE(Object("UI/LevelComplete").activeSelf());
        EXPECT_EQ(HostCalls("changeState", 3), adBreaks + (level < 17 ? 1 : 0)) << "level " << level;
        // 3.05 s after the completion in total, just past the reload at 3 s.
        Seconds(2.0f);
        ASSERT_EQ(Loads(), loads + 1) << "the next level loads 2 s after the panel";
    }
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(kMerge), 0);
    EXPECT_EQ(PlayerPrefsHandler::LevelsCounter(), 18);
    // The eighteenth completion has reloaded the scene as well, so the manager asked here is the
    // one playing the wrapped level 0.
    Seconds(0.3f);
    EXPECT_EQ(Manager().levelIndex(), 0);
    for (std::size_t i = 0; i < endings.size(); ++i) EXPECT_EQ(endings[i], static_cast<int>(i % 2)) << i;
}

// Without a video to offer (the bridge off the device answers no, whatever its log line shows),
// the failure is shown for a moment and then the level starts over; never a silent reload.
TEST_F(MergeFlowTest, GameOverWithoutVideosShowsTheFailureBeforeTheReload) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "merge" : "infinite");
        Restart();
        Boot(false, mode);
        Seconds(0.3f);
        Manager().GameOver(1.0f);
        // Checked before a frame runs: the camera drops its target within the GameOver call, while
        // the HUD is checked only after the next frame.
        EXPECT_EQ(CameraTarget(Manager()), nullptr) << "the camera lets go of the ball";
        Frames(1);
        EXPECT_FALSE(Object("UI/HUD").activeSelf());
        std::size_t loads = Loads();
        Seconds(1.05f);
        EXPECT_TRUE(Object("UI/LevelFailed").activeSelf());
        EXPECT_FALSE(Object("UI/RevivePopup").activeSelf());
        // About 2.35 s after the failure and 1.3 s after the panel came up. The next 0.3 s must
        // contain the reload, which places it roughly 1.5 s after the panel.
        Seconds(1.3f);
        EXPECT_EQ(Loads(), loads) << "the failure stays up long enough to read";
        EXPECT_FALSE(logs.Contains("No Menu Found"));
        if (mode != 0) continue;  // the test data has no infinite scene to reload
        Seconds(0.3f);
        EXPECT_EQ(Loads(), loads + 1);
    }
}

// The revive pop-up counts 5 down to 1 and restarts the mode, unless a watched revive video hides
// it first; the revive puts the ball back at the last revive point, or at the start without one.
TEST_F(MergeFlowTest, RevivePopupCountsDownOrIsCancelledByARevive) {
    // The field revivedAt is read only when watch is true. A row that just waits ends with the
    // restart and leaves the loop body early.
    struct Row {
        const char* name;
        bool watch;
        bool passedRevivePoint;
        Vector3 revivedAt;
    };
    const Row rows[] = {
        {"declined by waiting", false, false, {}},
        {"revived at the revive point", true, true, Vector3(10, 0, 100)},
        {"revived at the start", true, false, Vector3(100, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        // Level 1 starts at (100, 0, 0), so a revive at the start cannot be mistaken for a ball
        // left at the origin.
        PlayerPrefsHandler::SetCurrentLevel(kMerge, 1);
        Boot(/*videos=*/true);
        Seconds(0.3f);
        GamePlayManager& m = Manager();
        // Starts the run, so that startRun being false after the revive shows that the revive
        // stopped it.
        Object("UI/HUD").GetComponent<Controls>()->TapToPlay();
        if (row.passedRevivePoint) m.currentLevel->SetRevivePoint(&Object("Level/RevivePoint/Point").transform());
        // Moves the ball away from both the start and the revive point. A revive that left it in
        // place would fail the position check.
        m.currentPlayer->transform().SetPosition(Vector3(100, 0, 80));
        // Switched off by hand so that the later check proves the revive turns it on again.
        Object("FailZone").SetActive(false);
        long adBreaks = HostCalls("changeState", 3);
        m.GameOver(1.0f);
        // The ad break is requested inside GameOver itself, a second before the pop-up appears.
        EXPECT_EQ(HostCalls("changeState", 3), adBreaks + 1);
        Seconds(1.05f);
        vuvad::GameObject& popup = Object("UI/RevivePopup");
        ASSERT_TRUE(popup.activeSelf());
        EXPECT_EQ(TextAt(popup, "Counter/FillerBg/Filler/Text"), "5");
        auto* circle = Object("UI/RevivePopup/Counter/FillerBg/Filler").GetComponent<vuvad::Image>();
        ASSERT_NE(circle, nullptr);
        // The pop-up is about 0.05 s old here, so roughly 0.05 of 5 s is gone and the fill is near
        // 0.99.
        EXPECT_GT(circle->fillAmount(), 0.95f) << "the circle starts full";
        std::size_t loads = Loads();
        if (!row.watch) {
            Seconds(1.0f);
            EXPECT_EQ(TextAt(popup, "Counter/FillerBg/Filler/Text"), "4");
            // The pop-up is now about 2.55 s old, which leaves a fill of 1 - 2.55 / 5 = 0.49,
            // inside the tolerance around 0.5.
            Seconds(1.5f);
            EXPECT_NEAR(circle->fillAmount(), 0.5f, 0.03f) << "the circle shows the time left";
            // About 4.85 s of the five have passed, so the restart is still due. The 0.3 s that
            // follow carry the count past 5 s.
            Seconds(2.3f);
            EXPECT_EQ(Loads(), loads);
            Seconds(0.3f);
            EXPECT_EQ(Loads(), loads + 1) << "restarted about 5 s after the pop-up appeared";
            continue;
        }
        popup.GetComponent<PopUpUI>()->WatchVideoToRevive();
        Seconds(3.1f);  // the host's video
        EXPECT_FALSE(popup.activeSelf());
        EXPECT_FALSE(m.IsLevelFailed());
        EXPECT_TRUE(Near(m.currentPlayer->transform().position(), row.revivedAt));
        EXPECT_FALSE(m.ballController->startRun) << "the player taps to go on";
        EXPECT_FALSE(m.currentPlayer->GetComponent<vuvad::Rigidbody>()->isKinematic);
        EXPECT_TRUE(Object("FailZone").activeSelf());
        EXPECT_EQ(CameraTarget(m), m.ballController->cameraTarget.get());
        EXPECT_TRUE(Object("UI/HUD").activeSelf());
        EXPECT_TRUE(Object("UI/HUD/MenuItems").activeSelf());
        EXPECT_FALSE(Object("UI/HUD/TouchPad").activeSelf());
        EXPECT_FALSE(Object("UI/HUD/MenuItems/Upgrade").activeSelf()) << "no upgrade after a revive";
        EXPECT_FALSE(GameManager::Instance()->isRevived);
        // Without the revive the countdown would have ended at 5 s. The pop-up appeared more than
        // 6 s ago by the end of this wait, so an unchanged load count shows that the restart is
        // gone for good.
        Seconds(3.0f);
        EXPECT_EQ(Loads(), loads) << "the revive cancelled the restart";
    }
}

// A start-point object without children is where every level starts (and a revive without a
// revive point).
TEST_F(MergeFlowTest, AStartPointWithoutChildrenServesEveryLevel) {
    PlayerPrefsHandler::SetCurrentLevel(kMerge, 3);
    Boot();
    GamePlayManager& m = Manager();
    // Detaching a child shifts the remaining ones down, so the loop takes index 0 until none is
    // left. Level 3 would otherwise use its own child point at (300, 0, 0).
    vuvad::Transform& points = Object("PlayerPositions").transform();
    while (points.childCount() > 0) points.GetChild(0)->SetParent(nullptr);
    points.SetPosition(Vector3(7, 0, 40));
    // Clears any revive point, which would otherwise take precedence over the start.
    m.currentLevel->SetRevivePoint(nullptr);
    m.RevivePlayer();
    EXPECT_TRUE(Near(m.currentPlayer->transform().position(), Vector3(7, 0, 40)));
}

// A HUD power-up button asks for its video; the grant hides the button and reaches the ball 0.2 s
// later, and hides the level's pick-up point.
TEST_F(MergeFlowTest, PowerUpButtonsGrantOnceAndHideThemselves) {
    // Booted without videos: off the device the bridge grants a video at once, so the reward
    // arrives during Click and can be checked without running a frame.
    Boot();
    Seconds(0.3f);
    GamePlayManager& m = Manager();
    auto* ball = m.currentPlayer->GetComponent<PlayerBallMerge>();
    vuvad::GameObject& hud = Object("UI/HUD");
    int shields = 0;
    // The callback list is static and the lambda refers to a local counter, so the handler must be
    // removed before this test returns.
    const auto counting = Callbacks::OnRewardShield.Add([&] { ++shields; });
    // Showing the HUD again rewires its buttons without doubling them.
    hud.SetActive(false);
    // If enabling the HUD added a second click handler, the single click below would count two
    // shields.
    hud.SetActive(true);
    EXPECT_TRUE(Object("UI/HUD/MenuItems/Shield/FreeText").activeSelf());
    EXPECT_FALSE(Object("UI/HUD/MenuItems/Shield/PriceText").activeSelf());
    Object("UI/HUD/MenuItems/Shield").GetComponent<vuvad::Button>()->Click();
    EXPECT_EQ(shields, 1);
    EXPECT_EQ(Callbacks::ADType, "Shield");
    EXPECT_FALSE(Object("UI/HUD/MenuItems/Shield").activeSelf());
    // 15 frames, past the 0.2 s (12 frames) that the grant takes to reach the ball.
    Seconds(0.25f);
    EXPECT_TRUE(ball->_shieldFlag);
    EXPECT_FALSE(Object("Level/ShieldPoint").activeSelf());
    m.RewardShield();  // granted twice: still hidden, still shielded
    Seconds(0.25f);
    EXPECT_TRUE(ball->_shieldFlag);
    Callbacks::OnRewardShield.Remove(counting);

    Object("UI/HUD/MenuItems/Upgrade").GetComponent<vuvad::Button>()->Click();
    EXPECT_FALSE(Object("UI/HUD/MenuItems/Upgrade").activeSelf());
    // Six frames, half the delay, so the ball still has its starting number 2. Nine more frames
    // pass the 0.2 s mark and it becomes 32.
    Seconds(0.1f);
    EXPECT_EQ(ball->GetPlayerNumber(), 2) << "the grant waits 0.2 s";
    Seconds(0.15f);
    EXPECT_EQ(ball->GetPlayerNumber(), 32) << "the level's upgrade value";

    Object("UI/HUD/MenuItems/Magnet").GetComponent<vuvad::Button>()->Click();
    Seconds(0.25f);
    EXPECT_FALSE(Object("UI/HUD/MenuItems/Magnet").activeSelf());
    EXPECT_FALSE(Object("Level/MagnetPoint").activeSelf());
    EXPECT_TRUE(Object("Player/Magnet").activeSelf());
    EXPECT_TRUE(Object("Player/Magnet").GetComponent<MagnetPowerUp>()->magnetEffectFlag);
    EXPECT_TRUE(Object("UI/HUD/MagnetTimer").activeSelf());
    EXPECT_EQ(TextAt(Object("UI/HUD"), "MagnetTimer/TimerText"), "5");
}

TEST_F(MergeFlowTest, HudCaptionsAndScores) {
    // The caption follows the levels counter plus one, 7 giving "Level 8", and not the saved
    // level, which this test never sets.
    PlayerPrefsHandler::SetLevelsCounter(7);
    Boot();
    Seconds(0.3f);
    vuvad::GameObject& hud = Object("UI/HUD");
    auto* controls = hud.GetComponent<Controls>();
    EXPECT_EQ(TextAt(hud, "LevelNo"), "Level 8");
    // The button names the same value, 32, that the upgrade gives the ball.
    EXPECT_EQ(TextAt(hud, "MenuItems/Upgrade/Text"), "升级小球32");
    EXPECT_FALSE(Object("UI/HUD/MenuItems/MergeMode").activeSelf());
    EXPECT_TRUE(Object("UI/HUD/MenuItems/InfiniteMode").activeSelf());
    // A score of 0 counts as no high score yet and shows dashes; from 1 upwards the number itself
    // is shown.
    const std::pair<int, const char*> highScores[] = {{0, "---"}, {1, "1"}, {125, "125"}};
    for (auto [score, text] : highScores) {
        controls->SetHighScoreText(score);
        EXPECT_EQ(TextAt(hud, "HighScore/Text"), text);
    }
    controls->SetScoreText(42);
    EXPECT_EQ(TextAt(hud, "Score/Text"), "42");
    Manager().SetHighScore(30);
    Manager().SetHighScore(20);
    EXPECT_EQ(PlayerPrefsHandler::HighScore(), 30) << "only a higher score is kept";
    EXPECT_EQ(TextAt(hud, "HighScore/Text"), "30");
}

// The infinite scene has no level list: the HUD comes up at once, and a completion resets the
// infinite level without counting a merge level.
TEST_F(MergeFlowTest, InfiniteModeSetsUpThePlayerAndItsOwnHud) {
    PlayerPrefsHandler::SetHighScore(0);
    Boot(false, /*mode=*/1);
    GamePlayManager& m = Manager();
    EXPECT_FALSE(m.currentLevel);
    EXPECT_EQ(m.currentPlayer.get(), &m.ballController->gameObject());
    EXPECT_EQ(m.playerCamera.get(), &Object("PlayerCamera"));
    Frames(1);
    vuvad::GameObject& hud = Object("UI/HUD");
    ASSERT_TRUE(hud.activeSelf());
    EXPECT_EQ(TextAt(hud, "LevelNo"), "关卡");
    EXPECT_EQ(TextAt(hud, "HighScore/Text"), "---");
    EXPECT_FALSE(Object("UI/HUD/MenuItems/Upgrade").activeSelf());
    EXPECT_FALSE(Object("UI/HUD/MenuItems/Shield").activeSelf());
    EXPECT_TRUE(Object("UI/HUD/MenuItems/Magnet").activeSelf());
    EXPECT_TRUE(Object("UI/HUD/MenuItems/MergeMode").activeSelf());
    hud.GetComponent<Controls>()->EnableControls();
    EXPECT_TRUE(Object("UI/HUD/Score").activeSelf());
    // Saved after Boot, so the start at x = 200 shows that RevivePlayer looks the level up at the
    // time of the revive.
    PlayerPrefsHandler::SetCurrentLevel(GameMode::Infinite, 2);
    // No frame runs between this call and the revive, so nothing that waits for the 5 s delay can
    // happen in between.
    m.GameOver(5);
    m.RevivePlayer();
    EXPECT_TRUE(Near(m.currentPlayer->transform().position(), Vector3(200, 0, 0))) << "the saved level's start";
    // This completion can settle the level only because the revive has cleared the failure;
    // otherwise the first end would stand and the saved level would stay 2.
    m.GameComplete(0);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(GameMode::Infinite), 0);
    EXPECT_EQ(PlayerPrefsHandler::LevelsCounter(), 0);
}

TEST_F(MergeFlowTest, EasyLevelsLeaveOutExperimentalObjects) {
    for (bool easy : {false, true}) {
        Restart();
        // Set before Boot, whose scene load applies it. The flag is static and survives Restart,
        // so the fixture's destructor lowers it for later tests.
        game::rewards::RemoteSettings::MakeLevelsEasy = easy;
        Boot();
        EXPECT_EQ(Object("Level/Hard").activeSelf(), !easy) << easy;
    }
}

}  // namespace
}  // namespace mergeflow
