#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "game/common/Names.h"
#include "game/finales/FallOnTiles.h"
#include "game/finales/JumpOnEnd.h"
#include "game/finales/PlayerHandOver.h"
#include "game/finales/TileDetector.h"
#include "game/finales/TileProperties.h"
#include "game/finales/Tower.h"
#include "game/shell/GamePlayUIManager.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace finales {
namespace {

using namespace GameData::MyScripts;
using mergeplay::GamePlayManager;
using vuvad::Vector3;

struct StickManEndingTest : mergeplay::MergePlayTest {
    // Plays the started level to its level-complete panel; `each` runs every frame before that.
    // The game time at which the panel showed, or -1.
    float PlayToThePanel(GamePlayManager* manager, const std::function<void()>& each) {
        vuvad::GameObject* panel = manager->uiManager->GetMenu(Menus::LevelComplete);
        float at = -1;
        RunUntil(
            [&] {
                if (Manager() != manager) return true;
                if (panel->activeInHierarchy()) {
                    at = vuvad::Time::time();
                    return true;
                }
                each();
                return false;
            },
            90.0f);
        return at;
    }
    // Whether `object` is on screen with the camera looking along the road, so numbers read.
    static bool Watched(const vuvad::Camera& camera, const vuvad::GameObject& object) {
        const Vector3 v = camera.WorldToViewportPoint(object.transform().position());
        return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f &&
               Vector3::Dot(camera.transform().forward(), Vector3::forward()) > 0.5f;
    }
};

// Level 3 ends in the tile smash (its first set-up): the stickman's double lands on the tile of the
// player's value, under that tile's camera, and the level completes 2 s after the landing.
TEST_F(StickManEndingTest, TheTileSmashLandsOnThePlayersTileAndCompletesTheLevel) {
    Start(2);
    Frames(1);
    GamePlayManager* manager = Manager();
    ASSERT_TRUE(manager && manager->endingScene);
    auto* jump = manager->endingScene->GetComponent<JumpOnEnd>();
    auto* handOver = manager->endingScene->GetComponent<PlayerHandOver>();
    ASSERT_TRUE(jump && handOver && jump->fallonTiles && jump->fallonTiles->StickFigure);
    FallOnTiles& smash = *jump->fallonTiles;
    auto* detector = smash.StickFigure->GetComponent<TileDetector>();
    auto* camera = manager->playerCamera->GetComponentInChildren<vuvad::Camera>(true);
    auto* brain = manager->playerCamera->GetComponentInChildren<vuvad::CameraBrain>(true);
    ASSERT_TRUE(detector && camera && brain);

    float landedAt = -1;
    int offScreen = 0, watchedFrames = 0;
    vuvad::VirtualCameraBase* liveAtLanding = nullptr;
    const float panelAt = PlayToThePanel(manager, [&] {
        if (detector->onceDetected && landedAt < 0) {
            landedAt = vuvad::Time::time();
            liveAtLanding = brain->ActiveVirtualCamera();
        }
        for (vuvad::GameObject* o : {jump->ball.get(), jump->StickManOpen.get(), smash.StickFigure.get()})
            if (o && o->activeInHierarchy() && !brain->IsBlending()) {
                ++watchedFrames;
                offScreen += !Watched(*camera, *o);
                break;
            }
    });
    ASSERT_GE(panelAt, 0.0f) << "the level-complete panel never came";
    ASSERT_GE(landedAt, 0.0f) << "the figure never landed on a tile";
    EXPECT_NEAR(panelAt - landedAt, 2.0f, 0.1f);
    EXPECT_GT(watchedFrames, 200);
    EXPECT_EQ(offScreen, 0);

    ASSERT_TRUE(smash.tile);
    EXPECT_EQ(smash.tile.get(), smash.tiles[static_cast<std::size_t>(smash.TileIndexFor(handOver->value))].get());
    EXPECT_EQ(handOver->value, PlayerBall()->GetPlayerNumber());
    EXPECT_NEAR(smash.StickFigure->transform().position().x, smash.tile->transform().position().x, 1.0f);
    EXPECT_EQ(liveAtLanding, smash.tile->cam.get());
}

// Level 7 ends in the tower (its first set-up): the run-in shows the tower, which stacks its eight
// stickmen 1, 2, 3, 2 under the tower camera; the run-in completes the level 3 s on.
TEST_F(StickManEndingTest, TheTowerStandsAndTheRunInCompletesTheLevel) {
    Start(6);
    Frames(1);
    GamePlayManager* manager = Manager();
    ASSERT_TRUE(manager && manager->endingScene);
    vuvad::Transform* towerAt = manager->endingScene->transform().Find("Tower");
    ASSERT_TRUE(towerAt);
    auto* tower = towerAt->gameObject().GetComponent<Tower>();
    auto* camera = manager->playerCamera->GetComponentInChildren<vuvad::Camera>(true);
    ASSERT_TRUE(tower && camera);

    float shownAt = -1;
    const float panelAt = PlayToThePanel(manager, [&] {
        if (towerAt->gameObject().activeInHierarchy() && shownAt < 0) shownAt = vuvad::Time::time();
    });
    ASSERT_GE(panelAt, 0.0f);
    ASSERT_GE(shownAt, 0.0f);
    EXPECT_NEAR(panelAt - shownAt, 3.0f, 0.1f);
    EXPECT_EQ(tower->towerCountList, (std::vector<int>{1, 2, 3, 2}));
    ASSERT_EQ(tower->towerList.size(), 4u);
    const vuvad::GameObject& top = tower->towerList[0]->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(Watched(*camera, top));
    EXPECT_NEAR(towerAt->position().x, manager->endingScene->transform().position().x, 1e-3f);
}

}  // namespace
}  // namespace finales
