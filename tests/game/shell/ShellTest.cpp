/*
 * Checks saved preferences, the table of modes and the GameManager's start-up, using a real
 * preferences file in a temporary directory. The fixture opens that file before it makes the
 * engine, and MakeManager fills in a manager's fields before its start-up code reads them. Results
 * are read partly through PlayerPrefsHandler and partly by raw key, which pins the key names that
 * existing progress is stored under.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/merge/BallValue.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/setup/GameSetup.h"
#include "game/shell/GameManager.h"
#include "game/shell/Levels.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;
using GameData::MyScripts::GameManager;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::Levels;
using GameData::MyScripts::PlayerPrefsHandler;

namespace {

struct ShellTest : ::testing::Test {
    // The process number keeps test programs that run at the same time out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vuvad-shell-" + std::to_string(::getpid()));
    std::unique_ptr<Engine> engine;
    ShellTest() {
        // Files left by a run that ended early would otherwise be read as saved progress.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Preferences::Open(dir / "prefs.json");
        Resources::SetRoot(VUVAD_ASSETS_DIR);
        StartEngine();
    }
    ~ShellTest() override {
        // The order matters: the engine goes while preferences are still open, and the file is
        // closed before its directory is removed.
        engine.reset();
        Preferences::Close();
        std::filesystem::remove_all(dir);
    }
    void StartEngine() {
        // Without this, the assignment below would construct the new engine while the old one
        // still existed.
        engine.reset();
        engine = std::make_unique<Engine>();
        game::SetUpEngine(*engine);
    }
    GameManager* MakeManager(bool testing, int mode = 0, int level = 0) {
        auto* o = GameObject::Create("GM");
        // Adding the component would otherwise wake it with default fields. Holding Awake back
        // lets the three values be set first, and resuming with the object then wakes it.
        engine->SuspendAwake();
        auto* gm = o->AddComponent<GameManager>();
        gm->isTesting = testing;
        gm->modeNo = mode;
        gm->levelNo = level;
        engine->ResumeAwake({o});
        return gm;
    }
};

TEST_F(ShellTest, FreshInstallDefaults) {
    EXPECT_EQ(PlayerPrefsHandler::Coins(), 1000);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Merge);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(GameMode::Merge), 0);
    EXPECT_EQ(PlayerPrefsHandler::LevelsCounter(), 0);
    EXPECT_EQ(PlayerPrefsHandler::HighScore(), 0);
    EXPECT_EQ(PlayerPrefsHandler::BallSkinsUnlocked(), 0);
    EXPECT_TRUE(PlayerPrefsHandler::GetSoundControllerBool("Sound"));
    EXPECT_TRUE(PlayerPrefsHandler::GetSoundControllerBool("Music"));
    EXPECT_FALSE(PlayerPrefsHandler::GetBool("HasAskedForAge"));
    EXPECT_FALSE(PlayerPrefsHandler::AdsRemoved(GameMode::Merge));
    PlayerPrefsHandler::SetAdsRemoved(GameMode::Merge);
    // The key ends in the mode's number, so removing ads in mode 0 leaves mode 1 as it was.
    EXPECT_EQ(Preferences::GetInt("RemoveAds0"), 1);
    EXPECT_FALSE(PlayerPrefsHandler::AdsRemoved(GameMode::Infinite)) << "the remove-ads flag is per mode";
    // 5 is not a known mode. Its number is kept as it is, so the flag lands in RemoveAds5 and not
    // in the first mode's key.
    PlayerPrefsHandler::SetAdsRemoved(GameData::MyScripts::ModeOfNumber(5));
    EXPECT_EQ(Preferences::GetInt("RemoveAds5"), 1) << "a damaged mode number keeps its own key";
    PlayerPrefsHandler::SetCurrentLevel(GameMode::Infinite, 4);
    EXPECT_EQ(Preferences::GetInt("InfiniteZone"), 4) << "a mode's level is kept under the mode's name";
    PlayerPrefsHandler::SetSoundControllerBool("Music", false);
    EXPECT_FALSE(PlayerPrefsHandler::GetSoundControllerBool("Music"));
}

TEST_F(ShellTest, BallSizesAndTables) {
    // The samples fit a step of 0.1 for each doubling from 1.0 at 2: 64 is five doublings on, so
    // 1.5, and 2048 is ten, so 2.0.
    const std::pair<int, float> sizes[] = {{2, 1.0f}, {64, 1.5f}, {2048, 2.0f}, {1024, 1.9f}};
    for (auto [value, size] : sizes) EXPECT_FLOAT_EQ(GameData::MyScripts::BallValue::Size(value), size) << value;
    LogCapture logs;
    // 3 is not a power of two. It gets the smallest size and a logged error.
    EXPECT_FLOAT_EQ(GameData::MyScripts::BallValue::Size(3), 1.0f);
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "not a ball value"));
    EXPECT_EQ(Levels::LevelsSequenceArray[17], "17");
}

TEST_F(ShellTest, ModeNamesNumbersAndScenes) {
    struct Row {
        const char* name;
        int number;
        int scene;
    };
    // Names are matched with their case, and an unknown or empty name counts as mode 0. In these
    // rows the scene index is the mode number plus one, so RollingBall, mode 2, is scene 3.
    const Row rows[] = {{"VuvadAzav2048", 0, 1}, {"InfiniteZone", 1, 2}, {"RollingBall", 2, 3},
                        {"", 0, 1},              {"vuvadazav2048", 0, 1}, {"infinitezone", 0, 1}};
    GameManager* gm = MakeManager(false);
    for (const Row& r : rows) {
        EXPECT_EQ(GameManager::GetModeNo(r.name), r.number) << r.name;
        EXPECT_EQ(gm->GetModeSceneIndex(r.name), r.scene) << r.name;
    }
    // A number without a mode gives the first mode's name, just as an unknown name gives its
    // number.
    EXPECT_EQ(GameManager::GetModeName(7), "VuvadAzav2048");
    EXPECT_EQ(GameManager::GetModeName(1), "InfiniteZone");
    EXPECT_EQ(GameManager::GetModeName(2), "RollingBall");
}

TEST_F(ShellTest, StartModeLoadsThePersistedModesScene) {
    GameManager* gm = MakeManager(false);
    // Mode 5 stands for a damaged stored number and must open the first mode's scene.
    const std::pair<int, const char*> rows[] = {{5, "GamePlay"}, {1, "InfiniteZone"}, {2, "RollingBall"}, {0, "GamePlay"}};
    for (auto [mode, scene] : rows) {
        PlayerPrefsHandler::SetCurrentMode(GameData::MyScripts::ModeOfNumber(mode));
        EXPECT_EQ(gm->IsInfiniteMode(), mode == 1);
        gm->StartMode();
        // StartMode asks for the scene, and the frame carries out the change.
        engine->RunFrame(1.0f / 60);
        EXPECT_EQ(engine->scenes().GetActiveScene().name, scene) << mode;
        EXPECT_EQ(GameManager::Instance(), gm) << "the manager survives the load";
    }
    PlayerPrefsHandler::SetCurrentMode(GameMode::Merge);
    gm->StartMode("RollingBall");
    engine->RunFrame(1.0f / 60);
    EXPECT_EQ(engine->scenes().GetActiveScene().name, "RollingBall");
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Merge) << "naming a mode does not store it";
}

TEST_F(ShellTest, StartUpStoresModeAndReviveAndKeepsFirstSingleton) {
    // The stored mode and revive count differ from what the manager should write, so its start-up
    // shows as a change in both.
    PlayerPrefsHandler::SetCurrentMode(GameMode::Infinite);
    PlayerPrefsHandler::SetCurrentLevel(GameMode::Merge, 7);
    Preferences::SetInt("Revive", 3);
    GameManager* gm = MakeManager(false);
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Merge);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Preferences::GetInt("Revive", -1), 0);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(GameMode::Merge), 7) << "not testing: levels untouched";
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_TRUE(gm->gameObject().persistent());

    PlayerPrefsHandler::SetCurrentMode(GameMode::RollingBall);
    // This manager would store mode 1 if it ran its set-up, so finding RollingBall unchanged
    // proves that it stopped before that.
    GameManager* second = MakeManager(true, 1, 5);
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::RollingBall) << "a second manager changes nothing";
    EXPECT_FALSE(second->gameObject().persistent());
}

TEST_F(ShellTest, TestingSetUpStoresModeAndLevels) {
    // The rolling ball keeps its level through a handler of its own, so a testing level has to
    // reach that as well as the chosen mode.
    MakeManager(true, 1, 9);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Infinite);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(GameMode::Infinite), 9);
    EXPECT_EQ(RollingBall::MyScripts::PlayerPrefsHandler::GetCurrentLevel(), 9);
}

TEST_F(ShellTest, EndingIndexAlternates) {
    GameManager* gm = MakeManager(false);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        // Reading the index does not advance it. The separate call does, and from 0 the two values
        // take turns.
        seen.push_back(gm->GetEndingSceneIndex());
        gm->SetEndingSceneIndex();
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(ShellTest, ShippedSplashSceneShipsTestingOff) {
    PlayerPrefsHandler::SetCurrentMode(GameMode::Infinite);
    // A scene shipped with testing on would write its own level over this 4. The mode is reset
    // either way, so the level is the better witness.
    PlayerPrefsHandler::SetCurrentLevel(GameMode::Merge, 4);
    ASSERT_TRUE(engine->scenes().LoadSceneNow("MySplash"));
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_FALSE(GameManager::Instance()->isTesting);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Merge);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(GameMode::Merge), 4);
}

}  // namespace
