#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneData.h"
#include "engine/render/Camera.h"
#include "game/cameras/PerfectCameraController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"
#include "game/finales/DropGlassDown.h"
#include "game/finales/FinaleRun.h"
#include "game/finales/PinsAttackDealer.h"
#include "game/merge/BallController.h"
#include "game/merge/DestructableCubePiece.h"
#include "game/shell/GamePlayUIManager.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace finales {
namespace {

using GameData::MyScripts::DestructableCubePiece;
using GameData::MyScripts::DropGlassDown;
using GameData::MyScripts::PinsAttackDealer;
namespace FinaleRun = GameData::MyScripts::FinaleRun;
using vuvad::GameObject;
using vuvad::Vector3;

constexpr int kValues[] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
constexpr float kFinaleZ = 2000.0f;

// The shipped merge scene with one finale standing on its own road far past the level, and the
// player's ball of a chosen value sliding into it.
struct SlotFinaleTest : mergeplay::MergePlayTest {
    GameObject* finale = nullptr;
    double completedAt = -1;  // game time the level was won
    double menuAt = -1;       // game time the level-complete panel showed
    float worstFacing = 1;    // the least the camera looked along the finale
    int framesOffScreen = 0;  // frames the ball was out of the picture

    void Stage(const std::string& prefab, int value) {
        Fresh();
        completedAt = menuAt = -1;
        worstFacing = 1;
        framesOffScreen = 0;
        Start(0, false);
        ASSERT_TRUE(PastRunUp());
        auto p = vuvad::Resources::Load<vuvad::Prefab>(prefab);
        ASSERT_TRUE(p) << prefab;
        finale = vuvad::Instantiate(p, Vector3(0, 0, kFinaleZ), vuvad::Quaternion::identity());
        ASSERT_TRUE(finale);
        PlayerBall()->SpecificUpgrade(value);
        // As a ball arrives past a level's end zone: no longer pushed, sliding on.
        Manager()->currentPlayer->transform().SetPosition(Vector3(0, 0.5f, kFinaleZ + 0.1f));
        Manager()->ballController->StartMovement(false);
        Manager()->currentPlayer->GetComponent<vuvad::Rigidbody>()->SetVelocity(Vector3(0, 0, 6));
    }
    // How the camera watches the ball until the level is won: from behind (the numbers read the
    // right way round), the ball in the picture.
    void WatchFrame() {
        if (completedAt >= 0) return;
        auto* follow = Manager()->playerCamera->GetComponentInChildren<GameData::MyScripts::PerfectCameraController>(true);
        auto* camera = Manager()->playerCamera->GetComponentInChildren<vuvad::Camera>(true);
        worstFacing = std::min(worstFacing, Vector3::Dot(follow->transform().forward(), finale->transform().forward()));
        const Vector3 v = camera->WorldToViewportPoint(Manager()->currentPlayer->transform().position());
        if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) ++framesOffScreen;
    }
    // Plays until the level-complete panel shows (or 30 s), noting when the level was won.
    void PlayOut() {
        RunUntil(
            [&] {
                WatchFrame();
                const double now = engine->clock().time;
                if (completedAt < 0 && Manager()->gameCompleteFlag) completedAt = now;
                if (Manager()->uiManager->GetActiveMenu(GameData::MyScripts::Menus::LevelComplete)) {
                    menuAt = now;
                    return true;
                }
                return false;
            },
            30.0f);
    }
    float BallZ() const { return Manager()->currentPlayer->transform().position().z - kFinaleZ; }
    template <class T>
    T& Slot(const std::string& path) {
        vuvad::Transform* t = finale->transform().Find(path);
        EXPECT_TRUE(t) << path;
        return *t->gameObject().GetComponent<T>();
    }
};

// Every pane up to the ball's value swings away; the next one stops the ball short of it, and
// the level closes a second after it was won.
TEST_F(SlotFinaleTest, GlassStopsTheBallAtTheFirstStrongerPane) {
    for (int slot : {0, 5, 10}) {
        const int value = kValues[slot];
        SCOPED_TRACE("ball " + std::to_string(value));
        Stage("finales/GlassEnding", value);
        PlayOut();
        ASSERT_GE(menuAt, 0.0) << "the level never completed";
        EXPECT_NEAR(menuAt - completedAt, 1.0, 0.05);
        EXPECT_GT(worstFacing, 0.5f);
        EXPECT_EQ(framesOffScreen, 0);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(Slot<DropGlassDown>("Pane" + std::to_string(kValues[i])).triggered, i <= slot) << kValues[i];
        const float nextPane = 8.0f + 6.0f * static_cast<float>(slot + 1);
        EXPECT_LT(BallZ(), nextPane);
        if (slot < 10) {
            EXPECT_FALSE(Slot<DropGlassDown>("Pane" + std::to_string(kValues[slot + 1])).sheild->isTrigger())
                << "the stronger pane turns solid";
        }
        EXPECT_EQ(Errors(), "");
    }
}

// The ball smashes the blocks up to its own value, stops half a second after its own block went
// down, and the level closes a second after that; the stronger blocks stand.
TEST_F(SlotFinaleTest, BlocksStopTheBallOnceItsOwnBlockIsScattered) {
    for (int slot : {0, 6, 10}) {
        const int value = kValues[slot];
        SCOPED_TRACE("ball " + std::to_string(value));
        Stage("finales/BlockEnding", value);
        auto& own = Slot<DestructableCubePiece>("Block" + std::to_string(value));
        EXPECT_FALSE(own.gameObject().activeSelf()) << "blocks are hidden until the finale starts";
        double scatteredAt = -1;
        RunUntil(
            [&] {
                WatchFrame();
                if (scatteredAt < 0 && own.scattered) scatteredAt = engine->clock().time;
                if (completedAt < 0 && Manager()->gameCompleteFlag) completedAt = engine->clock().time;
                return completedAt >= 0;
            },
            30.0f);
        ASSERT_GE(scatteredAt, 0.0);
        ASSERT_GE(completedAt, 0.0);
        EXPECT_NEAR(completedAt - scatteredAt, 0.5, 0.05);
        PlayOut();
        EXPECT_NEAR(menuAt - completedAt, 1.0, 0.05);
        EXPECT_GT(worstFacing, 0.5f);
        EXPECT_EQ(framesOffScreen, 0);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(Slot<DestructableCubePiece>("Block" + std::to_string(kValues[i])).scattered, i <= slot)
                << kValues[i];
        EXPECT_TRUE(Manager()->currentPlayer->GetComponent<vuvad::Rigidbody>()->isKinematic);
        EXPECT_FALSE(Manager()->ballController->startRun);
        EXPECT_EQ(Errors(), "");
    }
}

// Pin groups up to the ball's value fall (their pins come loose); the stronger ones keep their
// pins standing, and the level completes.
TEST_F(SlotFinaleTest, PinsKnockEveryGroupUpToTheBallsValue) {
    for (int slot : {0, 4, 10}) {
        const int value = kValues[slot];
        SCOPED_TRACE("ball " + std::to_string(value));
        Stage("finales/PinsEnding", value);
        PlayOut();
        ASSERT_GE(menuAt, 0.0) << "the level never completed";
        EXPECT_NEAR(menuAt - completedAt, 1.0, 0.05);
        EXPECT_GT(worstFacing, 0.5f);
        EXPECT_EQ(framesOffScreen, 0);
        for (int i = 0; i < 11; ++i) {
            auto& group = Slot<PinsAttackDealer>("Group" + std::to_string(kValues[i]));
            EXPECT_EQ(group.scattered, i <= slot) << kValues[i];
            ASSERT_EQ(group.allPins.size(), 6u);
            for (auto& pin : group.allPins)
                EXPECT_EQ(pin->GetComponent<vuvad::Rigidbody>()->isKinematic, i > slot) << kValues[i];
        }
        EXPECT_EQ(Errors(), "");
    }
}

// A value the slot list lacks runs to the last slot, and says so.
TEST(FinaleSlotIndex, OwnValueOrTheLastSlot) {
    struct Row {
        std::vector<int> values;
        int ball;
        int slot;
        bool warned;
    };
    const Row rows[] = {
        {{2, 4, 8}, 2, 0, false}, {{2, 4, 8}, 8, 2, false}, {{2, 4, 8}, 16, 2, true},
        {{2, 4, 8}, 3, 2, true},  {{}, 2, -1, false},
    };
    for (const Row& row : rows) {
        vuvad::LogCapture logs;
        EXPECT_EQ(FinaleRun::SlotIndex(row.values, row.ball, "test"), row.slot) << row.ball;
        EXPECT_EQ(logs.Texts(vuvad::LogLevel::Warning).size(), row.warned ? 1u : 0u) << row.ball;
    }
}

}  // namespace
}  // namespace finales
