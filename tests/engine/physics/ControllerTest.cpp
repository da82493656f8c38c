/*
 * Moves a CharacterController around small box scenes and checks where it ends up, what it
 * reports, and how triggers and bodies meet it. The fixture builds a floor whose top is at y = 0
 * and a walker just above it. Walk() calls Move directly, so the walker changes place without an
 * engine frame, while the tests run Steps() before they look at contact callbacks or a thrown
 * ball.
 */
#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

struct ControllerTest : ::testing::Test, PhysicsFixture {
    GameObject* walker = nullptr;
    CharacterController* cc = nullptr;

    ControllerTest() {
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        walker = GameObject::Create("Walker");
        walker->transform().SetPosition({0, 1.05f, 0});
        cc = walker->AddComponent<CharacterController>();
    }

    // Walks with a little gravity each frame, as walkers do.
    void Walk(Vector3 step, int frames) {
        for (int i = 0; i < frames; ++i) cc->Move(step + Vector3(0, -0.1f, 0));
    }
    Vector3 at() const { return walker->transform().position(); }
};

TEST_F(ControllerTest, StandsOnTheGroundAndReportsIt) {
    Walk(Vector3::zero(), 5);
    EXPECT_TRUE(cc->isGrounded());
    // The start height of 1.05 leaves a gap of 0.05, which the first downward 0.1 closes; the
    // walker then rests with its origin 1 above the floor.
    EXPECT_NEAR(at().y, 1.0f, 0.02f);
    Walk({0.1f, 0, 0}, 10);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(at().x, 1.0f, 1e-3f);
    EXPECT_EQ(cc->Move({0, 1, 0}), CollisionFlags::None);
    EXPECT_FALSE(cc->isGrounded()) << "in the air after moving up";
}

TEST_F(ControllerTest, WallsStopItAndItSlidesAlongThem) {
    Box("Wall", {3, 1, 0}, {1, 4, 40});
    Walk({0.2f, 0, 0}, 30);
    // The wall's near face is at 3 - 0.5 = 2.5, so the walker stops at 2.0, although 30 moves of
    // 0.2 ask for 6.
    EXPECT_NEAR(at().x, 2.0f, 0.02f) << "stops at the wall (half width plus radius)";
    EXPECT_TRUE(HasAny(cc->collisionFlags(), CollisionFlags::Sides));
    Walk({0.2f, 0, 0.2f}, 10);
    EXPECT_NEAR(at().x, 2.0f, 0.02f);
    EXPECT_NEAR(at().z, 2.0f, 0.05f) << "the blocked part of the move is lost, the rest slides";
}

TEST_F(ControllerTest, ClimbsStepsUpToStepOffsetOnly) {
    Box("Step", {3, 0.1f, 0}, {2, 0.2f, 40});   // lower than stepOffset 0.3
    Box("Ledge", {3, 0.4f, 6}, {2, 0.8f, 2});  // higher
    Walk({0.1f, 0, 0}, 30);
    EXPECT_GT(at().x, 2.8f);
    EXPECT_NEAR(at().y, 1.2f, 0.03f) << "standing on the step";
    EXPECT_TRUE(cc->isGrounded());
    walker->transform().SetPosition({3, 1.25f, 3});
    Walk({0, 0, 0.1f}, 30);
    // Unblocked, the walk would end at z = 6. The ledge starts at z = 5, which holds the walker
    // near 4.5.
    EXPECT_LT(at().z, 4.6f) << "the ledge blocks";
}

TEST_F(ControllerTest, TriggersAndBodiesMeetIt) {
    auto* log = Box("Zone", {3, 1, 0}, {1, 2, 2}, true)->AddComponent<ContactLog>();
    Walk({0.2f, 0, 0}, 20);
    EXPECT_GT(at().x, 3.5f) << "triggers do not block";
    Steps(1);
    EXPECT_EQ(log->Count("TriggerEnter:Walker") + log->Count("TriggerStay:Walker"), 1);
    Walk({0.2f, 0, 0}, 10);
    Steps(1);
    EXPECT_EQ(log->Changes(), (std::vector<std::string>{"TriggerEnter:Walker", "TriggerExit:Walker"}));

    // A ball thrown at it bounces off; the walker is not pushed.
    auto* ball = Floating(Sphere("Ball", at() + Vector3(-3, 0, 0), 0.3f));
    ball->SetVelocity({5, 0, 0});
    const Vector3 before = at();
    Steps(50);
    // The surfaces meet 0.3 + 0.5 = 0.8 before the walker's centre, after about 22 of the 50
    // steps, so a ball that passed through would be well beyond this limit.
    EXPECT_LT(ball->transform().position().x, before.x - 0.7f);
    EXPECT_EQ(at(), before);
}

TEST_F(ControllerTest, VelocityIsTheLastMoveOverTheFrameTime) {
    Walk(Vector3::zero(), 3);
    engine.RunFrame(0.02f);
    cc->Move({0.1f, 0, 0});
    // Time::deltaTime() comes from the frame just run, so the expected speed is 0.1 / 0.02 = 5.
    EXPECT_NEAR(cc->velocity().x, 0.1f / Time::deltaTime(), 1e-3f);
}

}  // namespace
