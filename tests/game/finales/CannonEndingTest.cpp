#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/finales/PlayerHandOver.h"
#include "game/finales/PowerTile.h"
#include "game/finales/StickManController.h"
#include "game/common/Names.h"
#include "game/shell/GamePlayUIManager.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace finales {
namespace {

using GameData::MyScripts::PlayerHandOver;
using GameData::MyScripts::PowerTile;
using GameData::MyScripts::StickManController;
using mergeplay::GamePlayManager;
using vuvad::Vector3;

struct CannonEndingTest : mergeplay::MergePlayTest {};

// Levels 5 and 9 end in the cannon (their first set-ups), shooting the stickman up through a
// column of tiles or up and over to fall through a stack. The bot's ball hands its value to the
// stickman, who breaks the tiles up to that value and stops in the first stronger one; from there
// the level completes in 1 + 2 + 2 seconds (turn, cheer, completion) after the flight, 2 after the
// fall. The cameras keep the ball, then the stickman, on screen, always looking along the road so
// that the tiles' numbers read.
struct CannonCase {
    int level;
    bool drop;
    float completeAfterStop;
};

class CannonEndingCases : public CannonEndingTest, public ::testing::WithParamInterface<CannonCase> {};

INSTANTIATE_TEST_SUITE_P(BothShots, CannonEndingCases,
                         ::testing::Values(CannonCase{4, false, 5.0f}, CannonCase{8, true, 2.0f}));

TEST_P(CannonEndingCases, TheStickmanStopsInTheFirstStrongerTileAndTheLevelCompletes) {
    const CannonCase& c = GetParam();
    Start(c.level);
    Frames(1);
    GamePlayManager* manager = Manager();
    ASSERT_TRUE(manager && manager->endingScene && manager->playerCamera);
    auto* cannon = manager->endingScene->GetComponent<StickManController>();
    auto* handOver = manager->endingScene->GetComponent<PlayerHandOver>();
    ASSERT_TRUE(cannon && handOver && cannon->StickManOpen && cannon->ball);
    ASSERT_EQ(cannon->upToDown, c.drop);
    vuvad::GameObject* column = c.drop ? cannon->upToDownTiles.get() : cannon->downToUpTiles.get();
    ASSERT_TRUE(column);
    auto* camera = manager->playerCamera->GetComponentInChildren<vuvad::Camera>(true);
    ASSERT_TRUE(camera);
    auto* ui = manager->uiManager.get();
    ASSERT_TRUE(ui);
    vuvad::GameObject* complete = ui->GetMenu(GameData::MyScripts::Menus::LevelComplete);
    ASSERT_TRUE(complete);

    float stoppedAt = -1, completeAt = -1, worstFacing = 1;
    int framesOffScreen = 0, framesWatched = 0;
    const bool done = RunUntil(
        [&] {
            if (Manager() != manager) return true;
            if (completeAt >= 0) return true;
            const float now = vuvad::Time::time();
            if (cannon->stopApplyingForce && stoppedAt < 0) stoppedAt = now;
            if (complete->activeInHierarchy()) {
                completeAt = now;
                return true;
            }
            vuvad::GameObject* watched = cannon->StickManOpen->activeInHierarchy() ? cannon->StickManOpen.get()
                                         : cannon->ball->activeInHierarchy()       ? cannon->ball.get()
                                                                                   : nullptr;
            if (!watched) return false;
            ++framesWatched;
            worstFacing = std::min(worstFacing, Vector3::Dot(camera->transform().forward(), Vector3::forward()));
            const Vector3 v = camera->WorldToViewportPoint(watched->transform().position());
            if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) ++framesOffScreen;
            return false;
        },
        90.0f);
    ASSERT_TRUE(done);
    ASSERT_GE(completeAt, 0.0f) << "the level-complete panel never came";
    ASSERT_GE(stoppedAt, 0.0f) << "no tile stopped the stickman";
    EXPECT_NEAR(completeAt - stoppedAt, c.completeAfterStop, 0.1f);
    EXPECT_GT(framesWatched, 300);
    EXPECT_EQ(framesOffScreen, 0);
    EXPECT_GT(worstFacing, 0.5f);

    const int value = handOver->value;
    ASSERT_GE(value, 2);
    EXPECT_EQ(PlayerBall()->GetPlayerNumber(), value);
    bool stopperSeen = false;
    const vuvad::Transform& tiles = column->transform();
    for (int i = 0; i < tiles.childCount(); ++i) {
        auto* tile = tiles.GetChild(i)->gameObject().GetComponent<PowerTile>();
        if (!tile) continue;
        const bool broken = !tile->tempGlass->activeSelf();
        SCOPED_TRACE("tile " + std::to_string(static_cast<int>(tile->powerLevel)) + " against " + std::to_string(value));
        EXPECT_EQ(broken, tile->powerLevel <= static_cast<float>(value));
        if (!broken && !stopperSeen) {
            stopperSeen = true;
            EXPECT_NEAR(cannon->StickManOpen->transform().position().y, tile->transform().position().y, 1.2f);
        }
    }
    EXPECT_TRUE(stopperSeen);
    for (const auto& w : logs.Texts(vuvad::LogLevel::Warning))
        for (const char* part : {"StickManController", "PlayerHandOver", "TilesBreaker", "StickManTextureSetting"})
            EXPECT_EQ(w.rfind(part, 0), std::string::npos) << w;
}

}  // namespace
}  // namespace finales
