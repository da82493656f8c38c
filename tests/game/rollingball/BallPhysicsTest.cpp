/*
 * Tests the rolling ball in layers: BallMovement's drag, speed limit, flight and pushes on a real
 * body, BallController's steering, and RotateRigidbodies' spinning discs. Movement tests call the
 * component directly and read the Rigidbody. The controller test puts a fixed input on one side
 * and a recording IMovable on the other, so its output is seen without physics. Several
 * expectations are worked out from the ball's mass, the camera angle or the fixed time step.
 */
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "game/rollingball/BallController.h"
#include "game/rollingball/BallMovement.h"
#include "game/rollingball/IInputProvider.h"
#include "game/rollingball/RotateRigidbodies.h"
#include "tests/game/rollingball/RollingWorld.h"

namespace rolling_test {
namespace {

using RollingBall::MyScripts::BallController;
using RollingBall::MyScripts::BallMovement;
using vuvad::Vector3;

// The members are initialised in the order they are declared, so ball has to stay above the two
// references taken from it. Initialize is called by hand because this ball has no controller.
struct BallPhysics : RollingWorld {
    vuvad::GameObject* ball = MakeBall<BallMovement>({0, 5, 0});
    BallMovement& movement = *ball->GetComponent<BallMovement>();
    vuvad::Rigidbody& body = *ball->GetComponent<vuvad::Rigidbody>();
    BallPhysics() {
        movement.Initialize(&body);
        Frames(1);
    }
};

TEST_F(BallPhysics, DragFollowsSteeringUnlessMinimumDragIsForced) {
    struct Case {
        bool forced;
        bool steering;
        float drag, angularDrag;
    } cases[] = {{false, true, 2.0f, 1.5f}, {false, false, 0.3f, 0.5f}, {true, true, 0.05f, 0.05f}, {true, false, 0.05f, 0.05f}};
    for (const Case& c : cases) {
        movement.MinimumDrag(c.forced);
        if (c.steering) movement.IncreaseDrag();
        else movement.DecreaseDrag();
        EXPECT_FLOAT_EQ(body.drag, c.drag) << "forced " << c.forced << " steering " << c.steering;
        EXPECT_FLOAT_EQ(body.angularDrag, c.angularDrag) << "forced " << c.forced << " steering " << c.steering;
    }
    // Forcing it changes nothing until the next frame's increase or decrease.
    movement.MinimumDrag(false);
    EXPECT_FLOAT_EQ(body.drag, 0.05f);
}

TEST_F(BallPhysics, MoveCutsTheSpeedBackToTheLimitKeepingItsDirection) {
    body.useGravity = false;
    // The limit is 10, so 12 along z comes back as 10. The second velocity, (3, 0, 4), has length
    // 5 and passes unchanged. A zero Move is enough to apply the limit.
    body.SetVelocity(Vector3(0, 0, 12));
    movement.Move(Vector3::zero());
    EXPECT_NEAR(body.velocity().z, 10.0f, 1e-4f);
    body.SetVelocity(Vector3(3, 0, 4));  // under the limit: left alone
    movement.Move(Vector3::zero());
    EXPECT_NEAR(body.velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().z, 4.0f, 1e-4f);
}

TEST_F(BallPhysics, FlyingUpSwapsGravityForTheFakeOneAndOnlyWhileMovementIsAllowed) {
    movement.FlyUp(true);
    EXPECT_FALSE(body.useGravity);
    body.SetVelocity(Vector3::zero());
    movement.Move(Vector3::zero());
    // The replacement gravity is 10 upwards, so one Move adds 10 times the fixed step: 0.2 for a
    // step of 0.02 s. No frame runs in between, so the change comes from Move alone.
    EXPECT_NEAR(body.velocity().y, 10.0f * vuvad::Time::fixedDeltaTime(), 1e-5f);

    // Not allowed to move: no force and no fake gravity.
    movement.AllowMovement(false);
    body.SetVelocity(Vector3::zero());
    movement.Move(Vector3(0, 0, 500));
    Frames(1);
    EXPECT_NEAR(body.velocity().magnitude(), 0.0f, 1e-5f);

    movement.FlyUp(false);
    EXPECT_TRUE(body.useGravity);
}

TEST_F(BallPhysics, PushIsAnImpulseOnTheBallsMass) {
    body.useGravity = false;
    body.SetVelocity(Vector3::zero());
    movement.Push(Vector3(0, 0, 50));  // 50 on a mass of 10
    Frames(1);
    // 50 / 10 = 5. The tolerance leaves room for what drag takes off during the frame.
    EXPECT_NEAR(body.velocity().z, 5.0f, 0.05f);
}

// Hands the controller a fixed swipe and records what it asks of the ball.
struct FixedInput : vuvad::Behaviour, RollingBall::MyScripts::IInputProvider {
    // Plain fields, so a test can change the swipe between frames.
    float h = 0, v = 0;
    float GetHorizontalInput() override { return h; }
    float GetVerticalInput() override { return v; }
};
// Takes the place of BallMovement: it keeps the requested moves and counts the drag calls. The
// empty overrides are there because the interface requires them.
struct MoveSpy : vuvad::Behaviour, RollingBall::MyScripts::IMovable {
    std::vector<Vector3> moves;
    int increases = 0, decreases = 0;
    void Move(Vector3 d) override { moves.push_back(d); }
    void Push(Vector3) override {}
    void IncreaseDrag() override { ++increases; }
    void DecreaseDrag() override { ++decreases; }
    void MinimumDrag(bool) override {}
    void FlyUp(bool) override {}
    void AllowMovement(bool) override {}
    void SetBallLastPos(Vector3) override {}
};

TEST_F(RollingWorld, TheControllerSteersAlongTheCamerasLevelAxesAndAlwaysPushesDown) {
    auto* ball = MakeBall<FixedInput, MoveSpy, BallController>({0, 0, 0});
    auto* camera = vuvad::GameObject::Create("Camera");
    // Turned right and looking 30 degrees down: only the x and z of its axes count, unscaled.
    camera->transform().SetRotation(vuvad::Quaternion::Euler(30, 90, 0));
    auto& controller = *ball->GetComponent<BallController>();
    controller.cam = vuvad::Ref<vuvad::Transform>(&camera->transform());
    auto& input = *ball->GetComponent<FixedInput>();
    auto& spy = *ball->GetComponent<MoveSpy>();

    Frames(1);  // no input: still the push down, and the light drag
    ASSERT_FALSE(spy.moves.empty());
    EXPECT_NEAR(spy.moves.back().y, -80.0f, 1e-4f);
    EXPECT_NEAR(spy.moves.back().x, 0.0f, 1e-4f);
    EXPECT_GT(spy.decreases, 0);

    input.v = 2;  // a swipe up: along the camera's forward, which points +x here
    Frames(1);
    // Looking 30 degrees down leaves cos 30 = 0.866 of the forward axis level, so a swipe of 2 at
    // force 10 gives about 17.3. Rescaling the axis to full length would give 20.
    EXPECT_NEAR(spy.moves.back().x, 10.0f * 2.0f * std::cos(30.0f * vuvad::kDeg2Rad), 1e-3f);
    // The camera's forward also points down, which would add -10 here. The value stays at -80
    // because the y of the axis is dropped.
    EXPECT_NEAR(spy.moves.back().y, -80.0f, 1e-4f);
    EXPECT_NEAR(spy.moves.back().z, 0.0f, 1e-3f);
    EXPECT_GT(spy.increases, 0);
    input.v = 0;
    input.h = 1;  // right of a camera facing +x is -z
    Frames(1);
    // The camera is not rolled, so its right axis is already level and the full 10 arrives, with
    // no cosine.
    EXPECT_NEAR(spy.moves.back().z, -10.0f, 1e-3f);
}

TEST_F(RollingWorld, TurningBodiesSpinEachTheirWayAndAZeroAxisLeavesThemStill) {
    float x = 0;
    auto make = [&] {
        auto* o = vuvad::GameObject::Create("Disc");
        // Each disc is placed 5 further along x, at 5 and 10, so that they do not touch and
        // disturb each other's spin.
        o->transform().SetPosition(Vector3(x += 5, 0, 0));
        auto* b = o->AddComponent<vuvad::Rigidbody>();
        b->useGravity = false;
        // With no gravity and no angular drag, the rig is the one thing that changes the spin.
        b->angularDrag = 0;
        o->AddComponent<vuvad::BoxCollider>();
        return b;
    };
    vuvad::Rigidbody* a = make();
    vuvad::Rigidbody* b = make();
    auto* rig = vuvad::GameObject::Create("Rig")->AddComponent<RollingBall::MyScripts::RotateRigidbodies>();
    // Without normalising, the length of 2 would go into the spin and double the expected 0.5.
    rig->rotationAxis = Vector3(0, 2, 0);  // normalised when it starts
    rig->rotationSpeed = 0.5f;
    // The flag chooses the direction: true turns with the axis, false against it. The third entry
    // refers to no body and has to be skipped.
    rig->rigidbodiesToRotate = {{vuvad::Ref<vuvad::Rigidbody>(a), true}, {vuvad::Ref<vuvad::Rigidbody>(b), false}, {{}, true}};
    Frames(3);
    EXPECT_NEAR(a->angularVelocity().y, 0.5f, 1e-3f);
    EXPECT_NEAR(b->angularVelocity().y, -0.5f, 1e-3f);

    rig->rotationAxis = Vector3::zero();
    // The spin from the first half would carry on by itself without drag, so it is cleared; motion
    // after this could only come from the rig.
    a->SetAngularVelocity(Vector3::zero());
    Frames(3);
    EXPECT_NEAR(a->angularVelocity().magnitude(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace rolling_test
