/*
 * Tests the tile smash on a row built by hand, with no level or prefab. The root object stays
 * inactive until HandOver has set the player's value and switches it on; FallOnTiles then checks
 * the value and makes itself known to the detector. BreakOnTile next shows the figure above the
 * chosen tile and raises that tile's camera. Landings are played by calling the detector's
 * collision handler directly, and the frames run afterwards let the shake play out.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tween.h"
#include "game/finales/FallOnTiles.h"
#include "game/finales/JumpOnEnd.h"
#include "game/finales/StickManFinaleTypes.h"
#include "game/finales/TileDetector.h"
#include "game/finales/TileProperties.h"
#include "tests/support/EngineFixture.h"

namespace finales {
namespace {

using namespace GameData::MyScripts;
using vuvad::GameObject;
using vuvad::Vector3;

// The row of twelve tiles 2 ... 4096 and the figure that drops onto one, shown once a value is
// handed over (as the jump hands it over).
struct TileSmashTest : ::testing::Test, vuvad::test::EngineFixture {
    vuvad::LogCapture log;
    FallOnTiles* smash = nullptr;
    TileDetector* detector = nullptr;

    TileSmashTest() {
        vuvad::RegisterPhysicsTypes();
        RegisterStickManFinaleTypes();
        vuvad::InstallPhysics(engine);
        vuvad::InstallTweens(engine);
        GameObject* root = GameObject::Create("Smash");
        // Inactive before the component is added, so that FallOnTiles does not start up while its
        // tiles, figure and value are still unset.
        root->SetActive(false);
        smash = root->AddComponent<FallOnTiles>();
        for (int i = 0; i < 12; ++i) {
            GameObject* t = GameObject::Create("Tile" + std::to_string(i), &root->transform());
            t->set_tag("Tile");
            // Tile i stands at x = 2i and belongs to the value 2 to the power i + 1, so tile 10 is
            // at x 20 and stands for 2048.
            t->transform().SetPosition({2.0f * static_cast<float>(i), 0, 0});
            t->AddComponent<vuvad::BoxCollider>();
            auto* p = t->AddComponent<TileProperties>();
            p->tile = GameObject::Create("Top", &t->transform());
            p->playerPosition = &GameObject::Create("Drop", &t->transform())->transform();
            p->playerPosition->SetLocalPosition({0, 4, 0});
            p->cam = GameObject::Create("Cam", &t->transform())->AddComponent<vuvad::VirtualCamera>();
            // All the cameras start level at 18, so a raised one stands out.
            p->cam->Priority = 18;
            smash->tiles.emplace_back(p);
        }
        GameObject* figure = GameObject::Create("Figure", &root->transform());
        figure->SetActive(false);
        detector = figure->AddComponent<TileDetector>();
        detector->smack = GameObject::Create("Smack", &figure->transform());
        detector->smack->SetActive(false);
        smash->StickFigure = figure;
    }
    // The value has to be set before the activation, which already checks it: a bad value is
    // reported without a single frame being run.
    void HandOver(int value) {
        smash->playerValue = value;
        smash->gameObject().SetActive(true);
    }
    // Only the collider is filled in; it is what tells the detector which tile was hit.
    vuvad::Collision HitOn(int tile) const {
        vuvad::Collision c;
        c.collider_ = smash->tiles[static_cast<std::size_t>(tile)]->GetComponent<vuvad::BoxCollider>();
        return c;
    }
};

TEST_F(TileSmashTest, TheFigureDropsOntoTheTileOfThePlayersValueUnderItsCamera) {
    struct Row {
        int value, tile;
    };
    // 64 is 2 to the power 6 and gives index 5. 100 is no power of two, matches no tile and gives
    // index 0.
    for (const Row& row : {Row{2, 0}, Row{64, 5}, Row{2048, 10}, Row{4096, 11}, Row{100, 0}})
        EXPECT_EQ(smash->TileIndexFor(row.value), row.tile) << row.value;

    HandOver(2048);
    EXPECT_EQ(detector->tileHandler.get(), smash);
    smash->BreakOnTile();
    EXPECT_TRUE(detector->gameObject().activeSelf());
    const Vector3 at = detector->transform().position();
    // 2048 picks tile 10 at x = 2 * 10, and the figure is put at its drop point, 4 above the tile.
    EXPECT_NEAR(at.x, 20.0f, 1e-4f);
    EXPECT_NEAR(at.y, 4.0f, 1e-4f);
    // Just the chosen tile's camera goes up to 21; the other eleven must still be at 18.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(smash->tiles[static_cast<std::size_t>(i)]->cam->Priority, i == 10 ? 21 : 18) << i;
}

TEST_F(TileSmashTest, AValueOutsideTheRowIsReportedAndLeavesTheFigureWithoutATile) {
    HandOver(0);
    EXPECT_EQ(log.Texts(vuvad::LogLevel::Error), std::vector<std::string>{"Player Value not instantiated"});
    EXPECT_FALSE(detector->tileHandler);
}

TEST_F(TileSmashTest, OnlyTheFirstLandingSlamsAndShakesTheTile) {
    HandOver(8);
    smash->BreakOnTile();
    Frames(1);
    // The value 8 belongs to index 2, so this is a landing on the figure's own tile.
    detector->OnCollisionEnter(HitOn(2));
    EXPECT_TRUE(detector->onceDetected);
    EXPECT_TRUE(detector->smack->activeSelf());
    Frames(6);
    const Vector3 shaken = smash->tiles[2]->tile->transform().localPosition();
    // A few frames in, the shake is still running, so the top must be off its place but within the
    // shake's reach.
    EXPECT_GT(shaken.magnitude(), 0.0f);
    EXPECT_LE(shaken.magnitude(), 0.1f * 1.8f);

    // Hidden by hand, so that a second slam would give itself away by showing it again.
    detector->smack->SetActive(false);
    detector->OnCollisionEnter(HitOn(2));
    EXPECT_FALSE(detector->smack->activeSelf()) << "a second landing does nothing";

    Frames(60);  // the shaking lasts 0.8 s and puts the tile back
    EXPECT_EQ(smash->tiles[2]->tile->transform().localPosition(), Vector3::zero());
}

TEST_F(TileSmashTest, TheJumpHeadsUpAndForwardOfWhereHeTakesOff) {
    const Vector3 from{0, 1.6f, 180};
    const Vector3 to = JumpOnEnd::JumpTarget(from, Vector3::up(), Vector3::forward());
    // The jump goes 12 along up and 4 along forward: y = 1.6 + 12 and z = 180 + 4.
    EXPECT_EQ(to, Vector3(0, 1.6f + 12, 184));
}

}  // namespace
}  // namespace finales
