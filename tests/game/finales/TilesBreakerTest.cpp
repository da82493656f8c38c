/*
 * Tests what a flying stickman does to the tiles he touches. Touch passes a tile's collider
 * straight to TilesBreaker, which compares the tile's powerLevel with his playerLevel. A tile he
 * can break swaps its glass for shards and the flight goes on; the first one too strong sets
 * stopApplyingForce on the StickManController, makes his body kinematic and runs the last stunt,
 * with the confetti later. That flag is shared state and also keeps further stronger tiles from
 * ending the flight again.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "game/finales/PowerTile.h"
#include "game/finales/StickManController.h"
#include "game/finales/StickManFinaleTypes.h"
#include "game/finales/TilesBreaker.h"
#include "tests/support/EngineFixture.h"

namespace finales {
namespace {

using namespace GameData::MyScripts;
using vuvad::GameObject;

// A flying stickman of a given level and tiles to touch, without the rest of the ending: the last
// stunt shows as its log line (the landing variant, with no level manager to complete).
struct TilesBreakerTest : ::testing::Test, vuvad::test::EngineFixture {
    vuvad::LogCapture log;
    StickManController* man = nullptr;
    TilesBreaker* breaker = nullptr;

    TilesBreakerTest() {
        vuvad::RegisterPhysicsTypes();
        RegisterStickManFinaleTypes();
        vuvad::InstallPhysics(engine);
        man = GameObject::Create("Ending")->AddComponent<StickManController>();
        GameObject* flyer = GameObject::Create("Flyer");
        flyer->AddComponent<vuvad::Rigidbody>()->useGravity = false;
        breaker = flyer->AddComponent<TilesBreaker>();
        breaker->stickMan = man;
        breaker->confetti = GameObject::Create("Confetti");
        breaker->confetti->SetActive(false);
    }

    // Makes an unbroken tile: glass showing, shards hidden. The level must be set before the tile
    // is touched, as the outcome depends on it.
    PowerTile* Tile(float level) {
        GameObject* root = GameObject::Create("Tile");
        root->AddComponent<vuvad::BoxCollider>()->SetTrigger(true);
        auto* tile = root->AddComponent<PowerTile>();
        tile->powerLevel = level;
        tile->tempGlass = GameObject::Create("Glass", &root->transform());
        tile->Shrads = GameObject::Create("Shards", &root->transform());
        tile->Shrads->SetActive(false);
        return tile;
    }
    void Touch(PowerTile* tile) { breaker->OnTriggerEnter(*tile->GetComponent<vuvad::BoxCollider>()); }
    // Counts every stunt logged since the fixture was made, so a test with several touches has to
    // compare the count before and after.
    int Stunts() const {
        int n = 0;
        for (const auto& t : log.Texts(vuvad::LogLevel::Info)) n += t == "PerformLastStunt";
        return n;
    }
};

TEST_F(TilesBreakerTest, TilesUpToHisLevelShatterAndTheFirstStrongerOneStopsHim) {
    struct Row {
        int player;
        float tile;
        bool shatters;
    };
    // An equal level still shatters, as in 64 against 64; the next tile up, 128, stops him.
    for (const Row& row : {Row{64, 32, true}, Row{64, 64, true}, Row{64, 128, false}, Row{2048, 2048, true},
                           Row{2048, 4096, false}}) {
        SCOPED_TRACE(std::to_string(row.player) + " against " + std::to_string(static_cast<int>(row.tile)));
        breaker->playerLevel = row.player;
        // A row that stops him leaves this flag set, and the next row would then start with the
        // flight already over. Clearing it lets one breaker serve all five rows.
        man->stopApplyingForce = false;
        PowerTile* tile = Tile(row.tile);
        const int before = Stunts();
        Touch(tile);
        EXPECT_EQ(tile->Shrads->activeSelf(), row.shatters);
        EXPECT_EQ(tile->tempGlass->activeSelf(), !row.shatters);
        EXPECT_EQ(man->stopApplyingForce, !row.shatters);
        EXPECT_EQ(Stunts() - before, row.shatters ? 0 : 1);
    }
}

TEST_F(TilesBreakerTest, OnlyTheFirstStrongerTileEndsTheFlight) {
    breaker->playerLevel = 16;
    Touch(Tile(32));
    ASSERT_TRUE(man->stopApplyingForce);
    EXPECT_TRUE(breaker->GetComponent<vuvad::Rigidbody>()->isKinematic);
    // Also stronger than his 16, so it would stop him too if the flight were not already over.
    PowerTile* next = Tile(64);
    Touch(next);
    EXPECT_EQ(Stunts(), 1) << "a second stronger tile must not run the last stunt (and the completion) again";
    EXPECT_TRUE(next->tempGlass->activeSelf());

    // The confetti follows the stop by a second.
    Frames(50, 0.02f);
    // 50 frames of 0.02 s make 1.0 s, when the confetti must still be hidden; the 15 that follow
    // bring it to 1.3 s, when it must show.
    EXPECT_FALSE(breaker->confetti->activeSelf());
    Frames(15, 0.02f);
    EXPECT_TRUE(breaker->confetti->activeSelf());
}

TEST_F(TilesBreakerTest, OnlyAStickmanOf2048CheersAtTheEnd) {
    for (int level : {1024, 2048}) {
        // Both flyers report to the same controller, so the flag is cleared to keep one level's
        // result out of the next.
        man->win = false;
        GameObject* flyer = GameObject::Create("Flyer");
        auto* b = flyer->AddComponent<TilesBreaker>();
        // Level and controller are set before the first frame, because that frame is where the
        // breaker decides whether he wins.
        b->playerLevel = level;
        b->stickMan = man;
        Frames(1);
        EXPECT_EQ(man->win, level >= 2048) << level;
    }
}

TEST_F(TilesBreakerTest, ATileShowsItsStrengthAsAWholeNumber) {
    PowerTile* tile = Tile(4096);
    // The text is attached before the frame that fills it in. powerLevel is a float, so the check
    // guards against a text such as "4096.0".
    tile->numberTxt = tile->gameObject().AddComponent<vuvad::TextMesh3D>();
    Frames(1);
    EXPECT_EQ(tile->numberTxt->text, "4096");
}

}  // namespace
}  // namespace finales
