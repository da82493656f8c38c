/*
 * Covers how the ball controller turns ground contact into forward push, steers, leads the camera
 * target and keeps score. Most tests build a ground and a player from the shared merge world,
 * start the movement and step the simulation; where timing or exact positions matter they switch
 * gravity off and report contacts or move the ball by hand. Movement has to be started for push
 * and steering to act. The mode stored in the preferences decides whether a run earns a score.
 */
#include "engine/ui/Graphic.h"
#include "engine/ui/Ui.h"
#include "game/shell/Controls.h"
#include "tests/game/merge/MergeWorld.h"

namespace merge_test {
namespace {

struct BallControllerTest : ::testing::Test, MergeWorld {
    // A contact as the physics system reports it for a static collider.
    static Collision TouchOf(GameObject* ground) {
        // Only the collider is filled in, since a static ground has no rigidbody to report.
        Collision c;
        c.collider_ = ground->GetComponent<Collider>();
        return c;
    }
};

TEST_F(BallControllerTest, PushDependsOnTheGroundKind) {
    struct Case {
        const char* tag;
        // With steps of 0.02, a push of 500 gives 10 units a second, 750 gives 15 and 20 gives
        // 0.4. An unknown tag gives no push and does not count as ground.
        float speed;  // units a second: push x physics step
    } cases[] = {{"Ground", 10.0f}, {"SlopeUpward", 15.0f}, {"SlopeDownward", 0.4f}, {"Untagged", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* ground = Ground(-50, 50);
        ground->set_tag(c.tag);
        Player p = MakePlayer();
        Steps(2);
        p.controller->StartMovement(true);
        Steps(30);
        EXPECT_NEAR(p.body->velocity().z, c.speed, 0.15f);
        EXPECT_EQ(p.controller->isGrounded, c.speed > 0.0f);
        // Clears the scene so that the next case does not touch this ground as well as its own.
        engine.DestroyAllNow(false);
    }
}

TEST_F(BallControllerTest, GroundOfOtherLayersIsIgnored) {
    GameObject* ground = Ground(-50, 50);
    // The ball still rests on this ground, but on another layer the contact neither grounds nor
    // pushes it.
    ground->set_layer(0);
    Player p = MakePlayer();
    Steps(2);
    p.controller->StartMovement(true);
    Steps(20);
    EXPECT_FALSE(p.controller->isGrounded);
    EXPECT_NEAR(p.body->velocity().z, 0.0f, 1e-4f);
}

TEST_F(BallControllerTest, PartingKeepsOrDropsThePushByGroundKind) {
    // The ball hovers at height 5, away from the grounds and without gravity, so the only contacts
    // are those reported by hand below.
    Player p = MakePlayer(Vector3(0, 5, 0));
    p.body->useGravity = false;
    GameObject* ground = Ground(-50, -40);
    GameObject* up = Ground(-40, -30, "SlopeUpward");
    GameObject* down = Ground(-30, -20, "SlopeDownward");
    Steps(1);
    BallController& bc = *p.controller;

    for (GameObject* g : {ground, up}) {
        SCOPED_TRACE(g->tag());
        bc.OnCollisionStay(TouchOf(g));
        const float pushed = bc.speed;
        bc.OnCollisionExit(TouchOf(g));
        EXPECT_FALSE(bc.isGrounded);
        // The push survives 0.2 seconds after parting and is gone at 0.3, so a short hop does not
        // slow the ball. The flag must be cleared too, or a later parting could not schedule its
        // stop.
        Seconds(0.2f);
        EXPECT_EQ(bc.speed, pushed);
        Seconds(0.1f);
        EXPECT_EQ(bc.speed, 0.0f);
        EXPECT_FALSE(bc._invokedFlag);
    }

    bc.OnCollisionStay(TouchOf(down));
    EXPECT_EQ(bc.speed, 20.0f);
    // A downward slope has no such delay: its push of 20 ends with the contact itself.
    bc.OnCollisionExit(TouchOf(down));
    EXPECT_EQ(bc.speed, 0.0f);

    // Touching ground again within the delay does not cancel the stop; the next contact restores it.
    bc.OnCollisionStay(TouchOf(ground));
    bc.OnCollisionExit(TouchOf(ground));
    // The stop scheduled on parting still fires about 0.25 seconds later, despite the contact at
    // 0.1. At 0.3 the speed is therefore 0, until one more contact sets 500 again.
    Seconds(0.1f);
    bc.OnCollisionStay(TouchOf(ground));
    Seconds(0.2f);
    EXPECT_EQ(bc.speed, 0.0f);
    bc.OnCollisionStay(TouchOf(ground));
    EXPECT_EQ(bc.speed, 500.0f);
}

TEST_F(BallControllerTest, ActualSpeedStaysWithinItsRange) {
    Player p = MakePlayer();
    // The result is held between 300 and 600: 590 + 20 = 610 becomes 600, 500 - 1000 = -500
    // becomes 300, and 400 + 50 = 450 passes unchanged.
    struct Case {
        float from;
        int add;
        float expected;
    } cases[] = {{590, 20, 600}, {600, 20, 600}, {500, -1000, 300}, {400, 50, 450}};
    for (const Case& c : cases) {
        p.controller->actualSpeed = c.from;
        p.controller->IncreaseActualSpeed(c.add);
        EXPECT_EQ(p.controller->actualSpeed, c.expected) << c.from << " + " << c.add;
    }
}

TEST_F(BallControllerTest, SteeringFollowsTheAxisWithinBounds) {
    Ground(-50, 500);
    Player p = MakePlayer();
    Steps(2);
    p.controller->StartMovement(true);
    InputEvents::AxisOverride("Horizontal", 1.0f);
    Seconds(0.5f);
    // axisSpeed 10 x 0.02 per step.
    EXPECT_NEAR(p.object->transform().position().x, 5.0f, 0.25f);
    // At 0.2 a step another second would reach 15, but the bound holds the ball at 9. Crossing to
    // -9 is 18 units or 1.8 seconds, so the three seconds below are ample.
    Seconds(1.0f);
    EXPECT_NEAR(p.object->transform().position().x, 9.0f, 1e-4f);
    InputEvents::AxisOverride("Horizontal", -1.0f);
    Seconds(3.0f);
    EXPECT_NEAR(p.object->transform().position().x, -9.0f, 1e-4f);

    // Without steering, or once the level is complete, the ball runs straight.
    for (bool horizontal : {false, true}) {
        p.controller->horizontalMovement = horizontal;
        p.controller->levelComplete = horizontal;
        InputEvents::AxisOverride("Horizontal", 1.0f);
        Seconds(0.5f);
        EXPECT_NEAR(p.object->transform().position().x, -9.0f, 1e-4f);
    }
}

TEST_F(BallControllerTest, CameraTargetLagsSidewaysAndFollowsAlong) {
    Player p = MakePlayer(Vector3(0, 0.5f, 0));
    p.body->useGravity = false;
    Steps(1);
    p.controller->StartMovement(true);
    p.controller->SetBallToRotate(p.Visual(2)->GetComponent<Animator>());
    Transform& target = p.cameraTarget->transform();

    // Outside the band and moving outwards: aims one ball width short of the ball.
    const float f = kStep / 5.0f;
    float expectedX = 0.0f;
    for (int i = 1; i <= 60; ++i) {
        p.object->transform().SetPosition(Vector3(6.0f + 0.01f * static_cast<float>(i), 0.5f, 0.1f * static_cast<float>(i)));
        Steps(1);
        expectedX += (6.0f + 0.01f * static_cast<float>(i) - 1.0f - expectedX) * f;
    }
    EXPECT_NEAR(target.position().x, expectedX, 1e-3f);
    // Along the course it stays with the ball.
    EXPECT_NEAR(target.position().z, 6.0f, 1e-4f);

    // Back inside the band it drifts back towards its start.
    p.object->transform().SetPosition(Vector3(2.0f, 0.5f, 6.0f));
    const float before = target.position().x;
    Steps(10);
    // Each step keeps 0.996 of the distance to the start at x 0, so ten steps leave about 96
    // percent of it.
    EXPECT_NEAR(target.position().x, before * std::pow(1.0f - f, 10.0f), 1e-3f);

    // Without steering its x stays put.
    p.controller->horizontalMovement = false;
    p.object->transform().SetPosition(Vector3(8.0f, 0.5f, 7.0f));
    const float held = target.position().x;
    Steps(10);
    EXPECT_FLOAT_EQ(target.position().x, held);
    EXPECT_NEAR(target.position().z, 7.0f, 1e-4f);
}

TEST_F(BallControllerTest, CameraTargetHandOverAndReset) {
    Player p = MakePlayer(Vector3(3, 0.5f, 20));
    p.body->useGravity = false;
    Steps(1);
    EXPECT_EQ(p.controller->GetCameraTarget(), &p.cameraTarget->transform());
    EXPECT_EQ(p.cameraTarget->transform().position(), p.object->transform().position());
    p.cameraTarget->transform().SetPosition(Vector3(0, 2, 19));
    p.controller->ResetCameraTarget();
    // The reset takes only x from the ball, 3, and keeps the target's own height 2 and z 19,
    // although the ball is at z 20.
    EXPECT_EQ(p.cameraTarget->transform().localPosition(), Vector3(3, 2, 19));
}

TEST_F(BallControllerTest, MergeModeKeepsNoScore) {
    Ground(-50, 500);
    Player p = MakePlayer();
    Steps(1);
    p.controller->StartMovement(true);
    // Long enough to earn points in infinite mode, where the next test has a score of 1 after 1.5
    // seconds.
    Seconds(2.0f);
    EXPECT_EQ(p.controller->GetScore(), 0);
    EXPECT_EQ(PlayerPrefsHandler::HighScore(), 0);
}

TEST_F(BallControllerTest, InfiniteScoreRaisesTheHighScoreAndNoticesItOnce) {
    RegisterUiTypes();
    PlayerPrefsHandler::SetCurrentMode(GameMode::Infinite);
    // A stored record of 1 makes the first point a mere tie, so the notice has to wait for the
    // second.
    PlayerPrefsHandler::SetHighScore(1);
    GameObject* hud = GameObject::Create("HUD");
    auto* controls = hud->AddComponent<Controls>();
    GameObject* notice = GameObject::Create("HighScoreNotification");
    notice->SetActive(false);
    controls->highScoreNotification = notice;
    Ground(-50, 500);
    Player p = MakePlayer();
    Steps(1);
    p.controller->StartMovement(true);
    Seconds(1.5f);
    EXPECT_EQ(p.controller->GetScore(), 1);
    EXPECT_FALSE(notice->activeSelf());
    Seconds(1.0f);
    EXPECT_EQ(p.controller->GetScore(), 2);
    EXPECT_EQ(PlayerPrefsHandler::HighScore(), 2);
    EXPECT_TRUE(notice->activeSelf());
    // Hidden by hand so that a second showing would be noticed. The record goes on rising to 4 in
    // the same run while the notice stays off.
    notice->SetActive(false);
    Seconds(2.0f);
    EXPECT_EQ(PlayerPrefsHandler::HighScore(), 4);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(BallControllerTest, AnimatorRunsOnlyWhileRunning) {
    Player p = MakePlayer();
    auto* animator = p.Visual(2)->GetComponent<Animator>();
    p.controller->SetBallToRotate(animator);
    EXPECT_TRUE(animator->enabled());
    p.controller->StartMovement(false);
    EXPECT_FALSE(animator->enabled());
    p.controller->StartMovement(true);
    EXPECT_TRUE(animator->enabled());
}

}  // namespace
}  // namespace merge_test
