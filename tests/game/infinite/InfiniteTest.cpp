/*
 * Checks infinite mode from its arithmetic up to the running stream of patches. Plain tests cover
 * tier steps and template data; the rest run in a world with physics, input and rendering types
 * registered, where helpers build a player, free balls and a manager. Merges are mostly made by
 * pushing balls straight into the player's stack and contacts by calling its collision handlers,
 * so few cases depend on the simulation's motion. The stream tests add an InfinityManager and
 * advance it by hand, counter first and new patch second. Objects are expected to settle or vanish
 * only after a step, which is why steps follow creation and destruction.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/SceneData.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh3D.h"
#include "game/host/Constant.h"
#include "game/host/HostTypes.h"
#include "game/infinite/InfiniteTypes.h"
#include "game/infinite/InfinityManager.h"
#include "game/infinite/MergeInfinityBall.h"
#include "game/infinite/PatchHandler.h"
#include "game/infinite/PatchTemplateCheck.h"
#include "game/infinite/PlusMinus.h"
#include "game/infinite/Tier.h"
#include "game/merge/BallModifier.h"
#include "game/merge/BallValue.h"
#include "game/common/Layers.h"
#include "game/merge/MergeTypes.h"
#include "game/merge/WallBreak.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/MergeFlowTypes.h"
#include "game/common/GameMode.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace vuvad;
using namespace GameData::MyScripts;

// Used both as the frame time and as the fixed physics step, so one frame is meant to carry one
// physics step and 50 frames make a second.
constexpr float kStep = 0.02f;

Tier T(int v, char16_t l = 0) { return {v, l}; }

// Fills in only the rigidbody, through which the player's handler gets at the other ball. The
// object passed in must carry one on its root.
Collision HitBy(GameObject& other) {
    Collision c;
    c.rigidbody_ = other.GetComponent<Rigidbody>();
    return c;
}

// ---- tier arithmetic ----

TEST(Tiers, StepUpAndDownCrossTheLetters) {
    // Values double from 2 to 2048 and then start over at 2 with the next letter. Going down
    // reverses this, so 2A falls to 2048 and 2B to 2048A, while a plain 2 stays where it is.
    struct Case {
        Tier from, up, down;
    } cases[] = {
        {T(2), T(4), T(2)},  // no step below a plain 2
        {T(1024), T(2048), T(512)},
        {T(2048), T(2, 'A'), T(1024)},
        {T(2, 'A'), T(4, 'A'), T(2048)},
        {T(2048, 'A'), T(2, 'B'), T(1024, 'A')},
        {T(2, 'B'), T(4, 'B'), T(2048, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Tiers::Label(c.from));
        EXPECT_EQ(Tiers::Up(c.from), c.up);
        EXPECT_EQ(Tiers::Down(c.from), c.down);
    }
    EXPECT_EQ(Tiers::Label(T(16, 'B')), "16B");
}

TEST(Tiers, TheLetterWeighsBeforeTheValue) {
    // An equal tier is enough to break a wall, as 16 against 16 and 64C against 64C show. A higher
    // letter wins whatever the number: 2A breaks 2048, yet 2048 fails against 2A.
    struct Case {
        Tier ball;
        float wall;
        char16_t wallLetter;
        bool breaks;
    } cases[] = {
        {T(16), 16, 0, true},        {T(16), 32, 0, false},       {T(2, 'A'), 2048, 0, true},
        {T(2048), 2, 'A', false},     {T(2, 'B'), 2048, 'A', true}, {T(2048, 'A'), 2, 'B', false},
        {T(64, 'C'), 64, 'C', true},  {T(32, 'C'), 64, 'C', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Tiers::Label(c.ball) + " against " + Tiers::Label(T(static_cast<int>(c.wall), c.wallLetter)));
        EXPECT_EQ(Tiers::Breaks(c.ball, c.wall, c.wallLetter), c.breaks);
    }
}

// ---- the patch template's data rules ----

TEST(PatchTemplate, DataThatWouldRedrawForeverIsReported) {
    // The valid baseline from which each bad template departs in one respect. The upper limit of
    // 11 is exclusive, so at most 10 objects are drawn, which just fits the 10 placement points.
    auto good = [] {
        PatchTemplateData d;
        for (int i = 0; i < PatchHandler::kSizeCount; ++i) {
            d.objectsRelatedToScale.emplace_back(6.0f + static_cast<float>(i) * 0.5f, 10.0f);
            d.objectsSetLimit.emplace_back(3.0f, 11.0f);
        }
        d.placementPoints = 10;
        d.gapPieces = 6;
        return d;
    };
    EXPECT_TRUE(PatchTemplateProblems(good()).empty());
    auto tooMany = good();
    tooMany.objectsSetLimit[2].y = 12.0f;  // up to 11 objects on 10 points
    auto fewPoints = good();
    // The limits still allow 10 objects, two more than these 8 points can hold.
    fewPoints.placementPoints = 8;
    auto shortTable = good();
    // One row fewer than there are patch sizes, so the last size would have no limits to read.
    shortTable.objectsSetLimit.pop_back();
    auto fewPieces = good();
    // The smallest size index needs six pieces to close its gap, one more than this template
    // offers.
    fewPieces.gapPieces = 5;
    for (const auto& bad : {tooMany, fewPoints, shortTable, fewPieces}) EXPECT_FALSE(PatchTemplateProblems(bad).empty());
}

// ---- a world with the infinite types ----

struct InfiniteWorld : test::EngineFixture, ::testing::Test {
    LogCapture log;

    InfiniteWorld() {
        RegisterPhysicsTypes();
        RegisterInputTypes();
        RegisterRenderTypes();
        RegisterMergeFlowTypes();
        RegisterMergeTypes();
        RegisterInfiniteTypes();
        game::host::RegisterHostTypes();
        InstallInput(engine);
        InstallPhysics(engine);
        engine.settings().fixedDeltaTime = kStep;
        // The collision matrix is shared state that a previous test may have changed. It is reset
        // first and configured second; the other way round the reset would wipe the game's layer
        // rules.
        Physics::ResetLayerCollisionMatrix();
        Layers::ConfigureLayers();
        // Cleared before the mode is stored, since clearing afterwards would remove the mode as
        // well. The destructor clears again so that nothing reaches the next test.
        Preferences::DeleteAll();
        PlayerPrefsHandler::SetCurrentMode(GameMode::Infinite);
    }
    ~InfiniteWorld() { Preferences::DeleteAll(); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
    }

    static std::shared_ptr<Prefab> PrefabOf(const std::string& name, const char* text) {
        auto p = std::make_shared<Prefab>();
        p->name = name;
        p->file = name + ".json";
        p->root = Json::parse(text);
        return p;
    }

    // The player: a lead ball with one look per value (a text each).
    MergeInfinityBall* Player() {
        GameObject* player = GameObject::Create("Player");
        player->set_tag("Player");
        player->set_layer(Layers::Player);
        player->AddComponent<Rigidbody>();
        GameObject::Create("StackHolder", &player->transform());
        auto* ball = player->AddComponent<MergeInfinityBall>();
        // The list is emptied so that it holds just the looks made below, in the order of
        // BallValue::Numbers.
        ball->infinitePlayerBalls.clear();
        for (int v : BallValue::Numbers) {
            GameObject* look = GameObject::Create("Ball" + std::to_string(v), &player->transform());
            // Only the look for 2 starts visible, matching entry 0, which is made the current one
            // after the loop.
            look->SetActive(v == 2);
            InfinitePlayerBall entry;
            entry.ballObject = look;
            entry.numberTxt = GameObject::Create("Number", &look->transform())->AddComponent<TextMesh3D>();
            ball->infinitePlayerBalls.push_back(entry);
        }
        ball->currentInfinitePlayerBall = ball->infinitePlayerBalls[0];
        Steps(1);
        return ball;
    }

    // A swallowable ball of the given value and letter.
    GameObject* FreeBall(int value, char16_t letter = 0) {
        GameObject* o = GameObject::Create("Free");
        o->set_tag("Ball");
        // The rigidbody sits on the root and the collider on a child. A test that cares about
        // layers therefore has to set the layer on both objects.
        o->AddComponent<Rigidbody>();
        auto* collider = GameObject::Create("Collider", &o->transform());
        collider->AddComponent<SphereCollider>();
        auto* m = o->AddComponent<BallModifier>();
        // Random choice is switched off so that the value and letter given here remain in force.
        m->selectBallNumberRandomly = false;
        m->mainValue = value;
        m->character = letter;
        return o;
    }

    void Grow(MergeInfinityBall& ball, int merges) {
        // The value and letter are read again on each pass, so every pushed ball equals the player
        // as it is by then and lifts it one tier. Three merges take a 2 through 4 and 8 to 16.
        for (int i = 0; i < merges; ++i) ball.PushInStack(FreeBall(ball.value, ball.character));
    }

    // A level manager whose player is `ball` (its own set-up finds no ball controller and skips).
    GamePlayManager* Manager(MergeInfinityBall& ball) {
        auto* manager = GameObject::Create("LevelManager")->AddComponent<GamePlayManager>();
        // The manager's own set-up gets its frame first; the player is assigned afterwards.
        Steps(1);
        manager->currentPlayer = &ball.gameObject();
        return manager;
    }
};

TEST_F(InfiniteWorld, MergingPast2048StartsTheLettersAndPoppingComesBack) {
    MergeInfinityBall* ball = Player();
    // Ten doublings lead from 2 to 2048, and the eleventh crosses into the letters.
    Grow(*ball, 10);
    EXPECT_EQ(ball->CurrentTier(), T(2048));
    Grow(*ball, 1);
    EXPECT_EQ(ball->CurrentTier(), T(2, 'A'));
    EXPECT_EQ(ball->currentInfinitePlayerBall.numberTxt->text, "2A");
    EXPECT_EQ(ball->stackedBalls.size(), 12u);  // the lead and eleven swallowed balls
    ball->PopFromStack();
    EXPECT_EQ(ball->CurrentTier(), T(2048));
    EXPECT_EQ(ball->currentInfinitePlayerBall.numberTxt->text, "2048");
    EXPECT_EQ(ball->stackedBalls.size(), 11u);
}

TEST_F(InfiniteWorld, OnlyAnEqualValueAndLetterIsSwallowedAndOneObstacleCostsOneStep) {
    MergeInfinityBall* ball = Player();
    Grow(*ball, 3);  // 16
    ASSERT_EQ(ball->CurrentTier(), T(16));
    // Same number but another letter, so the contact must leave the player at 16.
    GameObject* otherLetter = FreeBall(16, 'A');
    ball->OnCollisionEnter(HitBy(*otherLetter));
    EXPECT_EQ(ball->CurrentTier(), T(16));
    ball->OnCollisionEnter(HitBy(*FreeBall(16)));
    EXPECT_EQ(ball->CurrentTier(), T(32));

    GameObject* cone = GameObject::Create("Cone");
    cone->set_tag("Obstacle");
    auto* a = cone->AddComponent<SphereCollider>();
    // A second collider below the same obstacle, tagged like its parent, as a cone made of several
    // shapes would have.
    auto* b = GameObject::Create("Second", &cone->transform())->AddComponent<SphereCollider>();
    b->gameObject().set_tag("Obstacle");
    // The first contact costs a step, 32 to 16, and the second belongs to the same obstacle and
    // costs nothing. Once the first collider has been left, entering it again counts as a new hit
    // and takes 16 to 8, even though the second was never left.
    ball->OnTriggerEnter(*a);
    ball->OnTriggerEnter(*b);
    EXPECT_EQ(ball->CurrentTier(), T(16));
    ball->OnTriggerExit(*a);
    ball->OnTriggerEnter(*a);
    EXPECT_EQ(ball->CurrentTier(), T(8));
}

TEST_F(InfiniteWorld, ASixteenSpendsThreeTrailBallsOnGaps) {
    MergeInfinityBall* ball = Player();
    Grow(*ball, 3);
    int spent = 0;
    // The loop ends on the null pointer that is returned when no trail ball may be spent any more.
    // A 16 has swallowed three balls, so it runs three times.
    while (Transform* flying = ball->RemoveBallToFillTheGap()) {
        ++spent;
        Destroy(&flying->gameObject());  // as the gap does once the ball has landed
    }
    EXPECT_EQ(spent, 3);
    EXPECT_EQ(ball->CurrentTier(), T(16));  // spending leaves the value alone
    EXPECT_EQ(ball->GetBallToFillTheGap(), nullptr);
    Steps(1);  // the spent balls are gone; the levels they stood for are not:
    // Two pops take 16 to 8 and then to 4, although the trail balls that stood for those levels
    // were destroyed. The log must show no death, which a stack counted by surviving balls could
    // cause.
    ball->PopFromStack();
    ball->PopFromStack();
    EXPECT_EQ(ball->CurrentTier(), T(4));
    EXPECT_FALSE(log.Contains("Death"));
}

TEST_F(InfiniteWorld, TheWallUpgradeIsOfferedOnlyWithAVideoForAStrongerWall) {
    struct Case {
        bool video;
        float wall;
        bool offered;
    } cases[] = {{true, 64, true}, {false, 64, false}, {true, 16, false}, {true, 8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.video) + " " + std::to_string(c.wall));
        auto* constant = GameObject::Create("Constant")->AddComponent<game::host::Constant>();
        // With test mode off, bReward alone decides whether a video counts as available.
        constant->isTest = false;
        constant->bReward = c.video;
        MergeInfinityBall* ball = Player();
        Grow(*ball, 3);  // 16
        GameObject* wallObject = GameObject::Create("Wall");
        auto* wall = wallObject->AddComponent<WallBreak>();
        wall->value = c.wall;
        GameObject* trigger = GameObject::Create("UpgradeTrigger", &wallObject->transform());
        trigger->set_tag("WallTriggerToUpgrade");
        auto* zone = trigger->AddComponent<BoxCollider>();
        ball->OnTriggerEnter(*zone);
        // The trigger switches itself off whether or not an offer was made, so one wall asks once.
        EXPECT_FALSE(trigger->activeSelf());
        EXPECT_EQ(ball->_currentWall.get() == wall, c.offered);
        if (c.offered) {
            ball->WallUpgrade();
            // The upgrade lowers the wall from 64 to the ball's own 16, and equality is enough to
            // break it.
            EXPECT_EQ(wall->value, 16.0f);
            EXPECT_TRUE(Tiers::Breaks(ball->CurrentTier(), wall->value, wall->alphabet));
        }
        // Each case builds its own Constant, player and wall. The step lets the destruction take
        // effect before the next case creates them again.
        Destroy(&constant->gameObject());
        Destroy(&ball->gameObject());
        Destroy(wallObject);
        Steps(1);
    }
}

TEST_F(InfiniteWorld, PlusMinusLabelsFollowThePlayerThroughOneSubscription) {
    MergeInfinityBall* ball = Player();
    Manager(*ball);
    GameObject* gateObject = GameObject::Create("Gate");
    // Kept inactive until both labels are assigned, so that enabling it finds them in place.
    gateObject->SetActive(false);
    auto* gate = gateObject->AddComponent<PlusMinus>();
    gate->plusText = GameObject::Create("Plus", &gateObject->transform())->AddComponent<TextMesh3D>();
    gate->minusText = GameObject::Create("Minus", &gateObject->transform())->AddComponent<TextMesh3D>();
    // Measured as a difference, because the event is static and may already have other
    // subscribers.
    const std::size_t before = MergeInfinityBall::OnInfiniteMerge.Count();
    // Switched on, off and on again: the pause has to drop the first subscription, or the count
    // would rise by two.
    gateObject->SetActive(true);
    gateObject->SetActive(false);
    gateObject->SetActive(true);
    EXPECT_EQ(MergeInfinityBall::OnInfiniteMerge.Count(), before + 1);

    // Merges add up from row to row, so the player stands at 2, 4, 2048, 2A and 2048A. The labels
    // name the tiers one step above and below; at 2 there is none below, hence the bare "-".
    struct Case {
        int merges;
        const char* plus;
        const char* minus;
    } cases[] = {{0, "+4", "-"}, {1, "+8", "-2"}, {9, "+2A", "-1024"}, {1, "+4A", "-2048"},
                 {10, "+2B", "-1024A"}};
    for (const auto& c : cases) {
        Grow(*ball, c.merges);  // each merge refreshes the labels through the event
        SCOPED_TRACE(Tiers::Label(ball->CurrentTier()));
        EXPECT_EQ(gate->plusText->text, c.plus);
        EXPECT_EQ(gate->minusText->text, c.minus);
    }
    gateObject->SetActive(false);
    EXPECT_EQ(MergeInfinityBall::OnInfiniteMerge.Count(), before);
}

// ---- the stream ----

// A patch template: a 90-long mesh, an inactive wall, two power-up points, six gap pieces and
// three placement points.
constexpr const char* kPatch = R"({
  "name": "Patch", "id": "patch",
  "components": [ { "type": "PatchHandler", "patchMesh": "patch/Mesh", "wallBreak": "patch/Wall",
    "magnetPoint": "patch/Magnet", "ballSkinPoint": "patch/Skin", "gapFiller": "patch/Gap",
    "placmentPoints": [ "patch/Points/A", "patch/Points/B", "patch/Points/C" ],
    "objectsRelatedToScale": [ [6, 3], [6.5, 3], [7, 3], [7.5, 3], [8, 3], [9, 3] ],
    "objectsSetLimit": [ [0, 0], [0, 0], [0, 0], [0, 0], [0, 0], [0, 0] ] } ],
  "children": [
    { "name": "Mesh", "scale": [1, 1, 9] },
    { "name": "Wall", "active": false, "components": [ { "type": "WallBreak" } ] },
    { "name": "Magnet", "active": false }, { "name": "Skin", "active": false },
    { "name": "Points", "children": [ { "name": "A" }, { "name": "B", "position": [3, 0, 0] }, { "name": "C", "position": [-3, 0, 0] } ] },
    { "name": "Gap", "children": [
      { "name": "P0", "active": false, "children": [ { "name": "Mesh" } ] }, { "name": "P1", "active": false, "children": [ { "name": "Mesh" } ] },
      { "name": "P2", "active": false, "children": [ { "name": "Mesh" } ] }, { "name": "P3", "active": false, "children": [ { "name": "Mesh" } ] },
      { "name": "P4", "active": false, "children": [ { "name": "Mesh" } ] }, { "name": "P5", "active": false, "children": [ { "name": "Mesh" } ] } ] } ] })";

// Starts the stream with one patch whose centre lies at z 45. As the template is 90 long, that
// patch begins at 0 and ends at 90.
struct Stream : InfiniteWorld {
    std::shared_ptr<Prefab> patch = PrefabOf("Patch", kPatch);
    InfinityManager* manager = nullptr;

    Stream() {
        manager = GameObject::Create("InfinityManager")->AddComponent<InfinityManager>();
        // The prefab and the first patch are assigned before the first step, so the manager starts
        // up with both available.
        manager->patchPrefab = patch;
        manager->nextPatch = Instantiate(patch, Vector3(0, 0, 45), Quaternion::Identity())->GetComponent<PatchHandler>();
        Steps(1);
    }

    // What the end trigger of a patch does when the ball enters it.
    void PassATrigger() {
        // The counter moves on before the new patch is made, so the patch is built for the updated
        // count. The step then gives it a frame to set itself up.
        manager->SetPatchesCounter();
        manager->InstantiateNewPatch();
        Steps(1);
    }

    // Counts the direct children of the gap filler that are switched on. The template starts with
    // all six off, so the result is the number of pieces laid.
    static int ActivePieces(PatchHandler& p) {
        int n = 0;
        for (Transform* piece : p.gapFiller->children()) n += piece->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(Stream, WallsComeOnTheThirdFifthAndSeventhPatchAndPatchesJoinEndToEnd) {
    std::vector<bool> walls;
    for (int i = 0; i < 7; ++i) {
        PatchHandler* before = manager->nextPatch.get();
        // A patch 90 long centred at 45 ends at 90, and the one after it is centred at 90 + 45 =
        // 135. The end is taken before the trigger, while this patch is still the next one.
        const float end = before->transform().position().z + before->Length() * 0.5f;
        PassATrigger();
        PatchHandler* made = manager->nextPatch.get();
        // Both the flag and the visible object are required, so a wall that is only marked or only
        // shown would not count.
        walls.push_back(made->wallOn && made->wallBreak->activeSelf());
        // Laid with the template's length, then sized: its gap opens at its start.
        EXPECT_FLOAT_EQ(made->transform().position().z, end + 45.0f);
        EXPECT_EQ(manager->currentPatch.get(), before);
    }
    EXPECT_EQ(walls, (std::vector<bool>{false, false, true, false, true, false, true}));
}

// A stronger ball rolled ahead of the player used to come to rest against a wall with the player
// pressed behind it: the wall was never touched, so the run stood still with its score counting.
TEST_F(Stream, ALooseBallRollsThroughAWallSoItCannotHoldThePlayerShortOfIt) {
    GameObject* wall = GameObject::Create("Wall");
    wall->set_tag("Wall");
    wall->set_layer(Layers::Wall);
    wall->transform().SetPosition(Vector3(0, 0, 10));
    // The wall is half a unit deep and fills z 9.75 to 10.25, right across the loose ball's path.
    wall->AddComponent<BoxCollider>()->size = Vector3(10, 4, 0.5f);
    // The value 64 has no part in the outcome; passing through depends on the layers of the ball
    // and the wall.
    GameObject* loose = FreeBall(64);
    loose->set_layer(Layers::Ball);
    loose->transform().GetChild(0)->gameObject().set_layer(Layers::Ball);
    loose->transform().SetPosition(Vector3(0, 0, 8));
    auto* body = loose->GetComponent<Rigidbody>();
    body->useGravity = false;
    Steps(1);
    // Fifty steps of 0.02 at speed 5 cover 5 units, from z 8 to about 13. Ending beyond 11 means
    // the ball has crossed the wall, while a blocked one would stop before 10.
    for (int i = 0; i < 50; ++i) {  // pushed on every step, as the player ball pushes it
        body->SetVelocity(Vector3(0, 0, 5));
        Steps(1);
    }
    EXPECT_GT(loose->transform().position().z, 11.0f);

    // The layer matrix outlives the scene, so the manager has to withdraw its Ball and Wall
    // exception when it is destroyed.
    Destroy(&manager->gameObject());
    Steps(1);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layers::Ball, Layers::Wall)) << "other modes keep their walls";
}

TEST_F(Stream, EverySecondPatchLowersThePriorityLimitAndLightsOnePowerUpPoint) {
    std::vector<int> limits;
    for (int count = 1; count <= 8; ++count) {
        // Held before the counter moves, because the power-up point is lit on the patch already
        // waiting ahead and not on the one made afterwards.
        PatchHandler* next = manager->nextPatch.get();
        manager->SetPatchesCounter();
        limits.push_back(manager->GetPriorityLimit());
        const int lit = (next->magnetPoint->activeSelf() ? 1 : 0) + (next->ballSkinPoint->activeSelf() ? 1 : 0);
        EXPECT_EQ(lit, count % 2 == 0 ? 1 : 0) << "count " << count;
        manager->InstantiateNewPatch();
        Steps(1);
    }
    // The limit drops from 4 to 3 at count 2 and to 2 at count 4, then stays at 2 however far the
    // count goes.
    EXPECT_EQ(limits, (std::vector<int>{4, 3, 3, 2, 2, 2, 2, 2}));
}

TEST_F(Stream, AGapTakesSixPiecesLessItsSizeIndex) {
    MergeInfinityBall* ball = Player();
    Manager(*ball);
    // With six sizes, index 0 takes 6 pieces, index 1 takes 5 and index 4 takes 2. The last index
    // would give 1 by that rule but takes none, which the conditional in the checks allows for.
    for (int index = 0; index < PatchHandler::kSizeCount; ++index) {
        SCOPED_TRACE("size index " + std::to_string(index));
        Grow(*ball, 12);  // plenty of trail balls, and a letter: the counter allows as many as the trail holds
        // One player serves all sizes, so the counter is reset for each pass after the new balls
        // have been added.
        ball->ResetTheGapCounter();
        // A fresh patch far down the course, away from the stream's own, so each pass starts with
        // all pieces off.
        PatchHandler* p = Instantiate(patch, Vector3(0, 0, 500), Quaternion::Identity())->GetComponent<PatchHandler>();
        Steps(1);
        p->_patchIndex = index;
        p->ScalePatch(index);
        p->SetGapFillerLimit();
        p->FillTheGap();
        // Runs 250 steps, five seconds, to let the flying balls land before the pieces are
        // counted.
        Steps(static_cast<int>(5.0f / kStep));
        EXPECT_EQ(ActivePieces(*p), index == PatchHandler::kSizeCount - 1 ? 0 : PatchHandler::kSizeCount - index);
        p->FillTheGap();  // a closed gap takes nothing more
        Steps(static_cast<int>(1.0f / kStep));
        EXPECT_EQ(ActivePieces(*p), index == PatchHandler::kSizeCount - 1 ? 0 : PatchHandler::kSizeCount - index);
    }
}

TEST_F(Stream, MoreObjectsThanPointsAreCappedWithAWarningAndNeverShareAPoint) {
    auto cone = PrefabOf("Cone", R"({ "name": "Cone" })");
    PatchHandler* p = manager->nextPatch.get();
    // Cones and balls share one prefab, so a search for a single name below finds every placed
    // object.
    p->conePrefab = cone;
    p->ballPrefab = cone;
    // The upper bound is exclusive, so this range always asks for five objects, two more than the
    // template's three points.
    p->objectsSetLimit[2] = Vector2(5, 6);
    p->_uptoIndexes = 3;
    p->SetObjects(2);
    EXPECT_EQ(p->conesPlaced() + p->ballsPlaced(), 3);
    EXPECT_TRUE(log.Contains("placing 3"));
    std::vector<float> xs;
    for (const auto& owned : engine.objects())
        if (owned->name() == "Cone") xs.push_back(owned->transform().position().x);
    std::sort(xs.begin(), xs.end());
    // The three points lie at x 0, 3 and -3. Finding each value once shows that no two objects
    // were put on the same point.
    EXPECT_EQ(xs, (std::vector<float>{-3, 0, 3}));
}

}  // namespace
