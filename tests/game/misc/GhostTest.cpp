/*
 * Checks that a runner's recorded path can be replayed on a tagged copy, written to disk and read
 * back, and that failed saves and loads leave the list in memory alone. The fixture points the
 * data folder at a private temporary directory, so Ghost reads and writes its file there. Record
 * fills _lastReplayList, which the replay, save and load tests then share as their source and
 * their result. Log lines tell the load outcomes apart, because loadFromFile is called here
 * without using a return value.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "engine/core/Resources.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/GhostShots.h"
#include "game/misc/Ghost.h"
#include "game/misc/MiscTypes.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

// The process id in the directory name keeps test processes running at the same time from sharing
// a ghost file.
struct GhostTest : ::testing::Test, vuvad::test::EngineFixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vuvad-ghost-" + std::to_string(::getpid()));
    Ghost* ghost = nullptr;
    GhostTest() {
        RegisterRenderTypes();
        game::misc::RegisterMiscTypes();
        Resources::SetRoot(VUVAD_ASSETS_DIR);
        // Removing the directory first matters when a process id is reused: a leftover file would
        // otherwise be there to load.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DataFolder::Set(dir);
        ghost = GameObject::Create("Runner")->AddComponent<Ghost>();
    }
    ~GhostTest() override { std::filesystem::remove_all(dir); }

    // Records `steps` physics steps while the runner moves along x.
    void Record(int steps) {
        ghost->StartRecordingGhost();
        for (int i = 0; i < steps; ++i) {
            // The position is set before the frame runs, so the physics step inside it samples the
            // new x.
            ghost->transform().SetPosition({static_cast<float>(i), 0, 0});
            Frames(1, 0.02f);
        }
        ghost->StopRecordingGhost();
    }
};

TEST_F(GhostTest, ReplayMovesTheGhostOncePerShotThenStays) {
    Record(6);
    const auto shots = ghost->_lastReplayList.size();
    ASSERT_GE(shots, 4u);
    ghost->playGhostRecording();
    ghost->playGhostRecording();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ghost").size(), 1u) << "a second replay reuses the ghost";
    GameObject* copy = GameObject::FindWithTag("Ghost");
    ASSERT_NE(copy, nullptr);
    auto* renderer = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->name, "Ghost_Shader");
    std::vector<float> xs;
    // Three frames more than there are shots, so the replay has run out well before the last x is
    // taken.
    for (std::size_t i = 0; i < shots + 3; ++i) {
        Frames(1, 0.02f);
        xs.push_back(copy->transform().position().x);
    }
    EXPECT_FLOAT_EQ(xs.back(), ghost->_lastReplayList.back()._posMark.x);
    // The first shot is the starting pose, so n shots need n-1 moves. With 6 shots the fifth move
    // is xs[4], which is index shots - 2.
    EXPECT_FLOAT_EQ(xs[shots - 2], xs.back()) << "after n-1 moves it stays at the last pose";
}

TEST_F(GhostTest, SaveAndLoadRoundTrip) {
    Record(5);
    // A copy, because the list is cleared below to prove that the values come from the file.
    auto recorded = ghost->_lastReplayList;
    LogCapture logs;
    ghost->SaveGhostToFile();
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Info, "File Location: " + (dir / "Ghost").string()));
    ghost->_lastReplayList.clear();
    ghost->loadFromFile();
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Info, "Ghost Loaded"));
    ASSERT_EQ(ghost->_lastReplayList.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        // Exact comparison, not a tolerance: the file has to give back the same values that were
        // recorded.
        EXPECT_EQ(ghost->_lastReplayList[i].timeMark, recorded[i].timeMark);
        EXPECT_EQ(ghost->_lastReplayList[i]._posMark.x, recorded[i]._posMark.x);
        EXPECT_EQ(ghost->_lastReplayList[i]._rotMark.w, recorded[i]._rotMark.w);
    }
}

TEST_F(GhostTest, NothingIsLostByBadSavesLoadsOrStops) {
    Record(4);
    ghost->SaveGhostToFile();
    auto saved = ghost->_lastReplayList;
    const auto fileSize = std::filesystem::file_size(dir / "Ghost");

    ghost->StopRecordingGhost();  // never started again: keeps the list
    EXPECT_EQ(ghost->_lastReplayList.size(), saved.size());

    ghost->_lastReplayList.clear();
    LogCapture logs;
    ghost->SaveGhostToFile();  // empty: the saved ghost stays
    EXPECT_EQ(std::filesystem::file_size(dir / "Ghost"), fileSize);

    ghost->_lastReplayList = saved;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the load opens it.
    std::ofstream(dir / "Ghost", std::ios::binary) << "not a ghost";
    ghost->loadFromFile();
    EXPECT_EQ(ghost->_lastReplayList.size(), saved.size());
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "is not a ghost recording"));

    std::filesystem::remove(dir / "Ghost");
    // Opening a FIFO for plain reading waits until a writer appears, and none ever does here. The
    // load therefore has to look at the file type before it opens, or this test would hang.
    ASSERT_EQ(::mkfifo((dir / "Ghost").c_str(), 0600), 0);
    ghost->loadFromFile();  // a pipe in its place never blocks the game
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Error, "not a regular file"));
    EXPECT_EQ(ghost->_lastReplayList.size(), saved.size());

    std::filesystem::remove(dir / "Ghost");
    ghost->loadFromFile();
    // Having no file is a normal state, logged as Info and not as Error, and it too keeps the
    // current list.
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Info, "No Ghost Found"));
    EXPECT_EQ(ghost->_lastReplayList.size(), saved.size());
}

}  // namespace
