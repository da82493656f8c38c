#include <algorithm>

#include "engine/render/Camera.h"
#include "game/cameras/PerfectCameraController.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace finales {
namespace {

using GameData::MyScripts::PerfectCameraController;
using mergeplay::GamePlayManager;
using vuvad::Vector3;

struct EndingCameraTest : mergeplay::MergePlayTest {};

// The first level's ball breaks the lower walls of the box-wall ending and is thrown back by a
// stronger one. Through all of it the camera stays behind the ball, looking along the course (so
// the walls' numbers never read mirrored), with the ball on screen.
TEST_F(EndingCameraTest, TheBoxWallEndingIsWatchedFromBehindTheBall) {
    Start(0);
    Frames(1);
    GamePlayManager* manager = Manager();
    ASSERT_TRUE(manager && manager->playerCamera && manager->currentPlayer && manager->endingScene);
    auto* follow = manager->playerCamera->GetComponentInChildren<PerfectCameraController>(true);
    auto* camera = manager->playerCamera->GetComponentInChildren<vuvad::Camera>(true);
    ASSERT_TRUE(follow && camera);
    const vuvad::Transform& ending = manager->endingScene->transform();
    const Vector3 along = ending.forward();
    const vuvad::Transform& ball = manager->currentPlayer->transform();

    bool inEnding = false, thrownBack = false;
    float furthest = -1e9f, worstFacing = 1.0f;
    int framesOffScreen = 0;
    const bool completed = RunUntil(
        [&] {
            if (Manager() != manager || bot->levelsPlayed() >= 1) return true;
            const float reach = Vector3::Dot(ball.position() - ending.position(), along);
            if (reach > 0.0f) inEnding = true;
            if (!inEnding) return false;
            if (reach < furthest - 1.0f) thrownBack = true;
            furthest = std::max(furthest, reach);
            worstFacing = std::min(worstFacing, Vector3::Dot(follow->transform().forward(), along));
            const Vector3 v = camera->WorldToViewportPoint(ball.position());
            if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) ++framesOffScreen;
            return false;
        },
        90.0f);
    ASSERT_TRUE(completed);
    ASSERT_TRUE(LevelsPlayed(1, 5.0f));
    EXPECT_EQ(bot->levels()[0].outcome, "complete");
    ASSERT_TRUE(inEnding);
    EXPECT_TRUE(thrownBack) << "the fixture needs a ball that a wall of the ending throws back";
    EXPECT_GT(worstFacing, 0.5f);
    EXPECT_EQ(framesOffScreen, 0);
}

}  // namespace
}  // namespace finales
