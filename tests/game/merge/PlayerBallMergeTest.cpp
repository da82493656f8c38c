/*
 * Checks how PlayerBallMerge changes the player's value, visuals and kept balls, and how it reacts
 * to tagged trigger zones. Some tests roll the ball into things: they lay ground, place the player
 * and objects, step the engine, call StartMovement and wait long enough to arrive. Others call
 * HitBall, Degrade or OnTriggerEnter directly, with objects kept out of reach so that only the
 * call can have an effect. A merged ball is hidden and parked under unmergingPoint, and a later
 * Degrade gives it back from there.
 */
#include "game/merge/BallValue.h"
#include "tests/game/merge/MergeWorld.h"

namespace merge_test {
namespace {

// The test framework constructs a new fixture for each test, so each one gets its own MergeWorld.
struct PlayerBallMergeTest : ::testing::Test, MergeWorld {};

TEST_F(PlayerBallMergeTest, RollingIntoAnEqualBallDoublesGrowsAndKeepsTheBall) {
    Ground(-5, 60);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    // Two radii of 0.5 make contact when the player is near z = 5, about half a second at 10 units
    // a second, so the one-second run also leaves time for the growth to finish.
    GameObject* free8 = FreeBall(8, Vector3(0, 0.5f, 6));
    Steps(2);
    p.controller->StartMovement(true);
    Seconds(1.0f);

    EXPECT_EQ(p.merge->GetPlayerNumber(), 16);
    EXPECT_FALSE(free8->activeSelf());
    EXPECT_TRUE(free8->GetComponent<Ball>()->IsBallMerged());
    // The swallowed ball is not destroyed: it is switched off and becomes a child of the parking
    // point with no offset, so it travels with the player until it is given back.
    EXPECT_EQ(free8->transform().parent(), p.merge->unmergingPoint.get());
    EXPECT_EQ(free8->transform().localPosition(), Vector3::zero());
    ASSERT_EQ(p.merge->mergedBalls.size(), 1u);
    EXPECT_TRUE(p.Visual(16)->activeSelf());
    EXPECT_FALSE(p.Visual(8)->activeSelf());
    // The growth settles at the display size of 16 once the bump has passed.
    EXPECT_NEAR(p.Visual(16)->transform().localScale().x, GameData::MyScripts::BallValue::Size(16), 1e-4f);
    // Still rolling: the push of flat ground is 500 x 0.02 = 10 units a second.
    EXPECT_NEAR(p.body->velocity().z, 10.0f, 0.2f);
}

TEST_F(PlayerBallMergeTest, GrowthStartsSmallBumpsAndSettles) {
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 4);
    // The curve is 0 at both ends and 1 halfway, so the bump it adds must be gone when the growth
    // ends.
    p.merge->animationCurve = AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});
    p.merge->Upgrade();
    const float s = GameData::MyScripts::BallValue::Size(8);
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        // Sampled after each step, because the peak has already passed by the end of the 0.6 s
        // loop.
        Steps(1);
        largest = std::max(largest, p.Visual(8)->transform().localScale().x);
    }
    EXPECT_GT(largest, s + 0.2f);
    EXPECT_NEAR(p.Visual(8)->transform().localScale().x, s, 1e-4f);
}

// One hit between a player and a free ball. When expected equals player the hit must only bounce;
// otherwise it must merge.
struct HitCase {
    const char* name;
    int player;
    int ball;
    bool alreadyMerged;
    bool levelComplete;
    int expected;
};

TEST_F(PlayerBallMergeTest, HitsThatOnlyBounce) {
    // The last row is the control: the same set-up with equal values does merge, 8 to 16, so each
    // row above it bounces because of its own condition.
    const HitCase cases[] = {
        {"different value", 8, 4, false, false, 8},
        {"top value", 2048, 2048, false, false, 2048},
        {"already swallowed", 8, 8, true, false, 8},
        {"level complete", 8, 8, false, true, 8},
        {"equal value", 8, 8, false, false, 16},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = MakeLevel();
        Steps(1);
        if (c.levelComplete) level.manager->gameCompleteFlag = true;
        Player p = MakePlayer(Vector3(0, 0.5f, 0), c.player);
        // Three units to the side is beyond the combined radius of 1, so no physical contact
        // happens and HitBall is the only hit.
        GameObject* ball = FreeBall(c.ball, Vector3(3, 0.5f, 0));
        ball->GetComponent<Ball>()->isMerged = c.alreadyMerged;
        Steps(1);
        p.merge->HitBall(ball);
        EXPECT_EQ(p.merge->GetPlayerNumber(), c.expected);
        // For a bounce such as 8 against 4 this is false, so the ball must stay active and the
        // kept list empty.
        const bool merged = c.expected != c.player;
        EXPECT_EQ(ball->activeSelf(), !merged);
        EXPECT_EQ(p.merge->mergedBalls.size(), merged ? 1u : 0u);
        // Clears the scene so the next row does not meet a second manager, player or ball.
        engine.DestroyAllNow(false);
    }
}

TEST_F(PlayerBallMergeTest, DegradeGivesBackTheKeptBallBackwardsStillMarked) {
    Ground(-20, 20);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    GameObject* free8 = FreeBall(8, Vector3(3, 0.5f, 0));
    Steps(2);
    p.merge->HitBall(free8);
    ASSERT_EQ(p.merge->GetPlayerNumber(), 16);

    p.merge->Degrade();
    EXPECT_EQ(p.merge->GetPlayerNumber(), 8);
    EXPECT_TRUE(p.Visual(8)->activeSelf());
    EXPECT_FALSE(p.Visual(16)->activeSelf());
    EXPECT_TRUE(free8->activeSelf());
    // Released into the world; as a child it would still be carried along by the player.
    EXPECT_EQ(free8->transform().parent(), nullptr);
    EXPECT_TRUE(p.merge->mergedBalls.empty());
    // The step lets physics turn the impulse into velocity before it is read, and the bound of -8
    // leaves a margin.
    Steps(1);
    // An impulse of 10 on a body of mass 1: 10 units a second backwards.
    EXPECT_LT(free8->GetComponent<Rigidbody>()->velocity().z, -8.0f);
    // Player and ball are both 8 here, so the mark alone keeps the next hit from merging them
    // again.
    EXPECT_TRUE(free8->GetComponent<Ball>()->IsBallMerged());

    // Touching it again only bounces.
    p.merge->HitBall(free8);
    EXPECT_EQ(p.merge->GetPlayerNumber(), 8);
    EXPECT_TRUE(free8->activeSelf());
}

TEST_F(PlayerBallMergeTest, OnlyTheFirstBallOfAValueIsKept) {
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    GameObject* first = FreeBall(8, Vector3(3, 0.5f, 0));
    GameObject* second = FreeBall(8, Vector3(-3, 0.5f, 0));
    Steps(1);
    p.merge->HitBall(first);
    // Despite its name this also lowers the value: 16 goes back to 8 while the first ball stays in
    // mergedBalls. The second ball then meets an equal value again.
    p.merge->SpecificUpgrade(8);
    p.merge->HitBall(second);
    EXPECT_EQ(p.merge->GetPlayerNumber(), 16);
    ASSERT_EQ(p.merge->mergedBalls.size(), 1u);
    EXPECT_EQ(p.merge->mergedBalls[0].get(), first->GetComponent<Ball>());
    // The second ball still counts for the merge and is hidden and parked, but it gets no entry in
    // the list.
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(second->transform().parent(), p.merge->unmergingPoint.get());
}

TEST_F(PlayerBallMergeTest, DegradeAtTwoStopsTheRunAndStartsGameOver) {
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 2);
    Level level = MakeLevel(&p);
    Steps(1);
    // The run is started first, so the check on startRun concerns a run that had begun.
    p.controller->StartMovement(true);
    p.merge->Degrade();
    EXPECT_EQ(p.merge->GetPlayerNumber(), 2);
    EXPECT_FALSE(p.controller->startRun);
    EXPECT_TRUE(level.manager->IsLevelFailed());
    EXPECT_TRUE(p.Visual(2)->activeSelf());
}

TEST_F(PlayerBallMergeTest, AMissingVisualKeepsTheOldOneAndThePlayer) {
    // There is no visual for 8, so the merge of 4 and 4 raises the number while the visual of 4
    // stays on.
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 4, {2, 4});
    GameObject* free4 = FreeBall(4, Vector3(3, 0.5f, 0));
    Steps(1);
    p.merge->HitBall(free4);
    // Gives a queued destruction a frame to take effect before the player is checked.
    Steps(1);
    EXPECT_EQ(p.merge->GetPlayerNumber(), 8);
    ASSERT_TRUE(Ref<GameObject>(p.object));
    EXPECT_FALSE(p.object->IsPendingDestroy());
    EXPECT_TRUE(p.Visual(4)->activeSelf());
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "no ball visual for value 8"));
}

TEST_F(PlayerBallMergeTest, ShieldFollowsTheVisualAndStopsObstacles) {
    Ground(-5, 40);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    Zone("Obstacle", Vector3(0, 0.5f, 5), Vector3(20, 2, 1), L::Obstacle);
    Steps(1);
    p.merge->ActivateShield();
    EXPECT_TRUE(p.merge->GetShieldEffect()->activeSelf());
    // Changing the visual while the shield is on must switch on the new visual's own ShieldEffect
    // child.
    p.merge->SpecificUpgrade(16);
    EXPECT_TRUE(p.Visual(16)->transform().Find("ShieldEffect")->gameObject().activeSelf());
    p.controller->StartMovement(true);
    Seconds(1.0f);
    // The obstacle at z = 5 is crossed within the second; unshielded, it would have halved 16 to
    // 8.
    EXPECT_EQ(p.merge->GetPlayerNumber(), 16);
}

// Obstacles are trigger volumes: one halving per contact, whatever overlaps.
TEST_F(PlayerBallMergeTest, ObstaclesCostOneStepPerContact) {
    Ground(-5, 60);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 64);
    Zone("Obstacle", Vector3(0, 0.5f, 5), Vector3(20, 2, 1), L::Obstacle);
    // Two overlapping obstacles cost one step until the ball has left one of them.
    Zone("Obstacle", Vector3(0, 0.5f, 10), Vector3(20, 2, 2), L::Obstacle);
    Zone("Obstacle", Vector3(0, 0.5f, 11), Vector3(20, 2, 2), L::Obstacle);
    // Not on a detected layer: ignored.
    Zone("Obstacle", Vector3(0, 0.5f, 16), Vector3(20, 2, 1), 0);
    Steps(1);
    p.controller->StartMovement(true);
    // At no more than 10 units a second the ball is at most at z = 7, past the first obstacle and
    // short of the second, which starts at 9. By 1.5 s it has crossed the pair, spanning 9 to 11
    // and 10 to 12, for one halving; by 2 s it has met the ignored one.
    Seconds(0.7f);
    EXPECT_EQ(p.merge->GetPlayerNumber(), 32);
    Seconds(0.8f);
    EXPECT_EQ(p.merge->GetPlayerNumber(), 16);
    Seconds(0.5f);
    EXPECT_EQ(p.merge->GetPlayerNumber(), 16);
}

TEST_F(PlayerBallMergeTest, FallZoneHidesItselfAndEndsTheLevel) {
    Ground(-5, 5);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    Level level = MakeLevel(&p);
    // Covers y from -7 to -5 and z from -10 to 30. The ball leaves the ground at z = 5 after about
    // half a second and needs roughly another second to fall in, still within that length.
    GameObject* fail = Zone("LevelFailTrigger", Vector3(0, -6, 10), Vector3(40, 2, 40));
    Steps(1);
    p.controller->StartMovement(true);
    Seconds(2.0f);
    EXPECT_FALSE(fail->activeSelf());
    EXPECT_TRUE(level.manager->IsLevelFailed());
}

TEST_F(PlayerBallMergeTest, HoleStopsTheRunAndPullsTheBallToItsPoint) {
    Ground(-5, 40);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    GameObject* hole = Zone("Hole", Vector3(0, 0.5f, 5), Vector3(4, 2, 1));
    GameObject* pos = GameObject::Create("Pos", &hole->transform());
    // One unit beyond the zone's centre, so the ball should come to rest at z = 5 + 1 = 6.
    pos->transform().SetLocalPosition(Vector3(0, 0, 1));
    Steps(1);
    p.controller->StartMovement(true);
    Seconds(0.6f);
    EXPECT_FALSE(p.controller->startRun);
    Seconds(0.6f);
    // Stopped at the hole's point, not rolled on past it.
    EXPECT_NEAR(p.object->transform().position().z, 6.0f, 0.3f);
    EXPECT_NEAR(p.object->transform().position().x, 0.0f, 0.05f);
}

TEST_F(PlayerBallMergeTest, LevelEndPointHidesItselfAndStopsTheRun) {
    Ground(-5, 40);
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    GameObject* end = Zone("LevelEndPoint", Vector3(0, 0.5f, 4));
    Steps(1);
    p.controller->StartMovement(true);
    Seconds(0.6f);
    EXPECT_FALSE(end->activeSelf());
    EXPECT_FALSE(p.controller->startRun);
    EXPECT_TRUE(log.Contains("LevelEndPoint triggered"));
}

TEST_F(PlayerBallMergeTest, RevivePointLifterAndForeignZones) {
    Player p = MakePlayer(Vector3(0, 0.5f, 0), 8);
    Level level = MakeLevel(&p);
    GameObject* revive = Zone("RevivePointTrigger", Vector3(0, 0, 50));
    GameObject* point = GameObject::Create("Point", &revive->transform());
    GameObject* lifter = Zone("Lifter", Vector3(0, 0, 60));
    auto* lifterAnimator = lifter->AddComponent<Animator>();
    lifterAnimator->set_enabled(false);
    GameObject* stranger = Zone("Coin", Vector3(0, 0, 70));
    Steps(1);

    // The zones lie 50 or more units away, so the handler is called directly with each collider.
    p.merge->OnTriggerEnter(*revive->GetComponent<BoxCollider>());
    // The stored revive point is the zone's child, not the zone itself.
    EXPECT_EQ(level.record->GetRevivePoint(), &point->transform());

    p.merge->OnTriggerEnter(*lifter->GetComponent<BoxCollider>());
    // The lifter's collider goes off and its animator on; the animator was disabled above so that
    // the change shows.
    EXPECT_FALSE(lifter->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(lifterAnimator->enabled());

    // A tag this handler does not act on leaves both the zone and the player's value unchanged.
    p.merge->OnTriggerEnter(*stranger->GetComponent<BoxCollider>());
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(p.merge->GetPlayerNumber(), 8);
}

}  // namespace
}  // namespace merge_test
