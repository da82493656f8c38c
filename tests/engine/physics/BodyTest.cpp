/*
 * Checks how a Rigidbody moves under the fixed-step simulation: gravity, drag, forces,
 * constraints, sleep, kinematic movement and its link to transforms and colliders. Forces are
 * collected by AddForce and its relatives and only change the velocity in the next step, whereas
 * setting a velocity or turning a body kinematic shows at once. The expected values are worked out
 * in closed form from kStep, so the number of steps in a test and the factors in its checks belong
 * together.
 */
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

struct BodyTest : ::testing::Test, PhysicsFixture {};

TEST_F(BodyTest, GravityAcceleratesOnlyBodiesThatUseIt) {
    auto* falling = Sphere("Falling", {0, 10, 0})->GetComponent<Rigidbody>();
    auto* still = Sphere("Still", {5, 10, 0})->GetComponent<Rigidbody>();
    still->useGravity = false;
    Steps(10);
    // After n steps the speed is n * 9.81 * kStep. Each step moves the body by its new speed times
    // kStep, so ten steps add up 1 + 2 + ... + 10 = 55 portions of 9.81 * kStep * kStep, the
    // factor in the position check below.
    EXPECT_NEAR(falling->velocity().y, -9.81f * kStep * 10, 1e-4f);
    // Semi-implicit Euler: the velocity of each step moves the body in that step.
    EXPECT_NEAR(falling->transform().position().y, 10 - 9.81f * kStep * kStep * 55, 1e-4f);
    EXPECT_EQ(still->velocity(), Vector3::zero());
    EXPECT_FLOAT_EQ(still->transform().position().y, 10);
}

TEST_F(BodyTest, DragDividesVelocityEveryStep) {
    auto* rb = Floating(Sphere("Ball", {0, 0, 0}));
    rb->drag = 2;
    rb->angularDrag = 0.5f;
    // Lifted far above the 4 used here, so that only drag can change the spin.
    rb->maxAngularVelocity = 100;
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 4, 0});
    Steps(5);
    // Each step divides the velocity by 1 + drag * kStep, so five steps divide it by the fifth
    // power of that.
    EXPECT_NEAR(rb->velocity().x, 10 / std::pow(1 + 2 * kStep, 5.0f), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 4 / std::pow(1 + 0.5f * kStep, 5.0f), 1e-4f);
}

TEST_F(BodyTest, ForceModesChangeVelocityOnceAndAreCleared) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step for 10 units on a 2 kg body
    };
    // For 10 units on 2 kg, Force gives 5 * kStep and Impulse gives 5. Acceleration and
    // VelocityChange ignore the mass and give 10 * kStep and 10.
    const Case cases[] = {{ForceMode::Force, 10 / 2.0f * kStep},
                          {ForceMode::Acceleration, 10 * kStep},
                          {ForceMode::Impulse, 10 / 2.0f},
                          {ForceMode::VelocityChange, 10}};
    for (const Case& c : cases) {
        auto* rb = Floating(Sphere("Ball", {0, 0, 0}));
        rb->mass = 2;
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity(), Vector3::zero()) << "forces wait for the step";
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
        // A second step without a new force must leave the velocity alone; a force that was not
        // cleared would be added again.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << "cleared after the step " << static_cast<int>(c.mode);
        // The next case puts its ball in the same place, so this one has to be gone first or the
        // two would collide.
        Destroy(rb->gameObject());
        Steps(1);
    }
}

TEST_F(BodyTest, ImpulseUsesTheMassAtTheStep) {
    // The game sets mass 2, zero velocity and an impulse of 20 backwards in one go.
    auto* rb = Floating(Sphere("Ball", {0, 0, 0}));
    // This speed must leave no trace: the result is 0 - 20 / 2 = -10, and -5 would mean that it
    // had survived.
    rb->SetVelocity({0, 0, 5});
    rb->mass = 2;
    rb->SetVelocity(Vector3::zero());
    rb->AddForce(Vector3::back() * 20, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, -10, 1e-5f);
}

TEST_F(BodyTest, TorqueAndRelativeForce) {
    auto* rb = Floating(Sphere("Ball", {0, 0, 0}));
    // A turn of 90 degrees about y carries +z onto +x, so the push shows up in x and not in z.
    rb->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    rb->maxAngularVelocity = 1000;
    rb->AddRelativeForce(Vector3::forward(), ForceMode::VelocityChange);  // local forward is world right
    rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().y, 3, 1e-5f);
}

TEST_F(BodyTest, AngularVelocityIsCappedByMaxAngularVelocity) {
    auto* rb = Floating(Sphere("Ball", {0, 0, 0}));
    // The cap is not set here, so the default of 7 cuts the 50 down in the first step.
    rb->SetAngularVelocity({0, 50, 0});
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7, 1e-4f);
}

TEST_F(BodyTest, SwitchingToKinematicStopsTheBodyAtOnce) {
    auto* rb = Sphere("Ball", {0, 5, 0})->GetComponent<Rigidbody>();
    Steps(10);
    // Makes sure that the body really is falling, or the zero velocity checked next would prove
    // nothing.
    ASSERT_LT(rb->velocity().y, -1);
    // Revive: kinematic, moved, dynamic again within one frame.
    rb->isKinematic = true;
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    rb->transform().SetPosition({0, 20, 0});
    rb->isKinematic = false;
    Steps(1);
    // One step's worth of gravity and no more: the speed gained before the switch does not come
    // back when the body is dynamic again.
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-5f);
    EXPECT_NEAR(rb->transform().position().y, 20 - 9.81f * kStep * kStep, 1e-4f);

    rb->isKinematic = true;
    Steps(10);
    EXPECT_NEAR(rb->transform().position().y, 20 - 9.81f * kStep * kStep, 1e-4f) << "kinematic bodies ignore gravity";
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    rb->SetVelocity({3, 0, 0});
    Steps(1);
    EXPECT_EQ(rb->velocity(), Vector3::zero()) << "kinematic bodies take no forces";
}

TEST_F(BodyTest, ConstraintsFreezeWorldAxes) {
    auto* rb = Floating(Sphere("Ball", {0, 0, 0}));
    rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    rb->SetFreezeRotation(true);
    EXPECT_TRUE(rb->freezeRotation());
    rb->AddForce({5, 6, 7}, ForceMode::VelocityChange);
    rb->AddTorque({1, 2, 3}, ForceMode::VelocityChange);
    Steps(3);
    // Of the push (5, 6, 7) only the free y part remains, and with rotation frozen the torque has
    // no effect.
    EXPECT_EQ(rb->velocity(), Vector3(0, 6, 0));
    EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
    Vector3 p = rb->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.z, 0);
    EXPECT_NEAR(p.y, 6 * kStep * 3, 1e-4f);
    // Releasing one axis lets it move again.
    rb->constraints &= ~RigidbodyConstraints::FreezePositionZ;
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    Steps(1);
    // The result is 1 and not 8: the 7 that was pushed along z while that axis was frozen was
    // dropped, not stored.
    EXPECT_NEAR(rb->velocity().z, 1, 1e-5f);
}

TEST_F(BodyTest, SleepHoldsABodyUntilAForceWakesIt) {
    auto* rb = Sphere("Ball", {0, 10, 0})->GetComponent<Rigidbody>();
    Steps(5);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    const float y = rb->transform().position().y;
    // Gravity does not wake a sleeping body, so it hangs in the air at the same height.
    Steps(20);
    EXPECT_FLOAT_EQ(rb->transform().position().y, y);
    rb->AddForce(Vector3::up(), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    // Sleep had set the velocity to zero, so the upward 1 is only reduced by one step of gravity
    // and the ball rises.
    EXPECT_GT(rb->transform().position().y, y);
    rb->Sleep();
    rb->WakeUp();
    Steps(1);
    // WakeUp alone is enough; no force has to be added.
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(BodyTest, RestingBodiesFallAsleep) {
    // Centred at -0.5 with height 1, the ground has its top at y = 0, so a ball of radius 0.5
    // rests with its centre at 0.5.
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* rb = Sphere("Ball", {0, 0.5f, 0})->GetComponent<Rigidbody>();
    Steps(200);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
    GameObject* o = GameObject::Create("Body");
    auto* rb = o->AddComponent<Rigidbody>();
    GameObject* part = GameObject::Create("Part", &o->transform());
    part->transform().SetLocalPosition({2, 0, 0});
    part->AddComponent<SphereCollider>();
    rb->useGravity = false;
    Steps(1);
    // The only collider sits on the child at x = 2, and the step moves the body's centre of mass
    // there.
    EXPECT_EQ(rb->centerOfMass, Vector3(2, 0, 0));
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(2, 0, 0));
    // A push through the centre of mass does not turn the body; one off it does.
    rb->AddForceAtPosition({0, 0, 1}, {2, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-6f);
    // Writing centerOfMass ends the automatic placing; the step that follows must not move it back
    // to the collider.
    rb->centerOfMass = Vector3::zero();
    Steps(1);
    EXPECT_EQ(rb->worldCenterOfMass(), o->transform().position());
    rb->SetVelocity(Vector3::zero());
    // Measured from the current position because the earlier push has moved the body. An arm of 1
    // along x and a push along z turn the body about y, towards negative, hence the absolute value
    // in the check.
    rb->AddForceAtPosition({0, 0, 1}, o->transform().position() + Vector3(1, 0, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.1f);
}

TEST_F(BodyTest, KinematicMovePositionPushesWhatItMeets) {
    GameObject* pusher = Box("Pusher", {0, 0, 0}, {1, 1, 1});
    auto* kinematic = pusher->AddComponent<Rigidbody>();
    kinematic->isKinematic = true;
    // The gap is 1.2 - 0.5 - 0.5 = 0.2, so at 0.1 per step the pusher arrives after two steps and
    // pushes during the rest.
    auto* ball = Floating(Sphere("Ball", {1.2f, 0, 0}, 0.5f));
    for (int i = 0; i < 20; ++i) {
        // Gives the target for the coming step, counted from where the last step left the pusher.
        // 20 * 0.1 makes the 2.0 checked below.
        kinematic->MovePosition(pusher->transform().position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
    EXPECT_GT(ball->transform().position().x, 2.4f) << "the ball is pushed ahead";
    EXPECT_GT(ball->velocity().x, 0.5f);
}

TEST_F(BodyTest, TeleportedBodiesKeepTheirVelocityAndCarryTheirColliders) {
    GameObject* o = GameObject::Create("Ball");
    o->AddComponent<Rigidbody>();
    auto* rb = Floating(o);
    GameObject* child = GameObject::Create("Collider", &o->transform());
    child->AddComponent<SphereCollider>();
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    o->transform().SetPosition({0, 50, 0});
    Steps(1);
    EXPECT_NEAR(o->transform().position().y, 50, 1e-5f);
    // The teleport set x back to 0, so only the one step after it counts: 1 * kStep.
    EXPECT_NEAR(o->transform().position().x, kStep, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-6f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({kStep, 60, 0}, Vector3::down(), hit));
    // The hit names the child's collider but the parent's body, and the height 50 + 0.5 shows that
    // the collider moved along.
    EXPECT_EQ(hit.collider, child->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 50.5f, 1e-3f);
}

TEST_F(BodyTest, ResizedAndScaledCollidersTakeEffect) {
    GameObject* ball = Sphere("Ball", {0, 0, 0});
    Floating(ball);
    Steps(1);
    // Returns the height of the first surface below y = 10, or -1 for a miss, which matches none
    // of the expected heights.
    auto top = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 10, 0}, Vector3::down(), hit) ? hit.point.y : -1.0f;
    };
    EXPECT_NEAR(top(), 0.5f, 1e-3f);
    ball->GetComponent<SphereCollider>()->radius = 0.8f;
    Steps(1);
    EXPECT_NEAR(top(), 0.8f, 1e-3f);
    ball->transform().SetLocalScale({2, 2, 2});
    Steps(1);
    // Radius and scale multiply: 0.8 * 2 = 1.6.
    EXPECT_NEAR(top(), 1.6f, 1e-3f);
}

TEST_F(BodyTest, ChildBodyRidesAlongWithAMovingParent) {
    GameObject* platform = Box("Platform", {0, 0, 0}, {4, 0.2f, 4});
    auto* ball = Sphere("Ball", {0, 0.6f, 0})->GetComponent<Rigidbody>();
    // Lets the ball settle first: half the platform's thickness plus the radius is 0.1 + 0.5 =
    // 0.6, the height it should keep.
    Steps(20);
    ball->transform().SetParent(&platform->transform());
    for (int i = 0; i < 10; ++i) {
        platform->transform().SetPosition(platform->transform().position() + Vector3(0.05f, 0, 0));
        Steps(1);
    }
    // The platform moves 10 * 0.05 = 0.5 through its transform alone, and the ball has to follow
    // as its child.
    EXPECT_NEAR(ball->transform().position().x, 0.5f, 0.02f);
    EXPECT_NEAR(ball->transform().position().y, 0.6f, 0.05f);
}

}  // namespace
