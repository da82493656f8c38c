/*
 * Checks how surface materials combine, how they change bouncing and sliding in a running
 * simulation, and how they load from disk. The simulated tests build a ground and one moving
 * object, give the collider a material or null for the default surface, and compare a height or
 * speed after a fixed number of 0.02 s steps. Helpers that run more than once in a test destroy
 * their objects and step once, so that the next run starts with an empty scene.
 */
#include "engine/core/Resources.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

struct MaterialTest : ::testing::Test, PhysicsFixture {
    // Resources keeps its root outside the fixture, so it is saved before the test body runs and
    // put back in the destructor, even when an assertion ends the test early.
    std::filesystem::path savedRoot = Resources::Root();
    ~MaterialTest() override { Resources::SetRoot(savedRoot); }

    // Highest point a ball dropped from 3 reaches after its first bounce.
    float ReboundHeight(std::shared_ptr<PhysicMaterial> ballMaterial, std::shared_ptr<PhysicMaterial> groundMaterial) {
        GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
        ground->GetComponent<Collider>()->material = groundMaterial;
        GameObject* ball = Sphere("Ball", {0, 3, 0});
        ball->GetComponent<Collider>()->material = ballMaterial;
        auto* rb = ball->GetComponent<Rigidbody>();
        bool landed = false;
        float best = 0;
        // 150 steps are 3 s. The ball falls 2.5 before its surface touches, in about 0.7 s, so
        // there is time for the fall and the whole first rebound.
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            // Rising faster than 0.5 counts as a bounce, and the flag then stays set. A ball that
            // never rises that fast leaves best at 0, which passes the "does not bounce" check.
            if (rb->velocity().y > 0.5f) landed = true;
            if (landed) best = std::max(best, ball->transform().position().y);
        }
        Destroy(ground);
        Destroy(ball);
        Steps(1);
        return best;
    }
};

TEST_F(MaterialTest, CombineModesFollowTheStrongerMode) {
    using C = PhysicMaterialCombine;
    struct Case {
        C a, b;
        float expected;
    };
    // With 0.2 and 0.8, Average gives 0.5, Minimum 0.2, Multiply 0.16 and Maximum 0.8. The mixed
    // pairs show the ranking, weakest first: Average, Minimum, Multiply, Maximum.
    const Case cases[] = {{C::Average, C::Average, 0.5f},  {C::Average, C::Minimum, 0.2f},
                          {C::Minimum, C::Multiply, 0.16f}, {C::Multiply, C::Maximum, 0.8f},
                          {C::Maximum, C::Average, 0.8f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CombineMaterialValues(0.2f, c.a, 0.8f, c.b), c.expected, 1e-6f);
        EXPECT_NEAR(CombineMaterialValues(0.8f, c.b, 0.2f, c.a), c.expected, 1e-6f) << "order does not matter";
    }
}

TEST_F(MaterialTest, BouncinessMakesBallsBounceAndCanBeRemoved) {
    auto bouncy = std::make_shared<PhysicMaterial>("Bouncy");
    bouncy->bounciness = 1;
    // Maximum outranks the other modes, so the ball's bounciness of 1 holds whatever the ground
    // uses.
    bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
    EXPECT_GT(ReboundHeight(bouncy, nullptr), 2.0f);
    EXPECT_LT(ReboundHeight(nullptr, nullptr), 0.6f) << "the default surface does not bounce";
}

TEST_F(MaterialTest, FrictionSlowsASlidingBox) {
    auto slide = [this](std::shared_ptr<PhysicMaterial> material) {
        Box("Ground", {0, -0.5f, 0}, {100, 1, 10});
        GameObject* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
        box->GetComponent<Collider>()->material = material;
        auto* rb = box->AddComponent<Rigidbody>();
        // Keeps the crate flat, so that friction at its base slows it and cannot tip it over.
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        Steps(5);
        rb->SetVelocity({5, 0, 0});
        Steps(25);
        float v = rb->velocity().x;
        Destroy(box);
        Destroy(GameObject::Find("Ground"));
        Steps(1);
        return v;
    };
    auto ice = std::make_shared<PhysicMaterial>("NoFriction");
    ice->dynamicFriction = ice->staticFriction = 0;
    // Averaging 0 with the ground's 0.6 would still leave a friction of 0.3; Minimum brings it
    // down to 0.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    EXPECT_NEAR(slide(ice), 5, 0.05f);
    // Default friction 0.6: slowed by about 0.6 * 9.81 per second.
    EXPECT_NEAR(slide(nullptr), 5 - 0.6f * 9.81f * 0.5f, 0.5f);
}

// Contacts read the collider's material when they are made: no edit of it waits for anything.
TEST_F(MaterialTest, AMaterialAssignedDuringASlideTakesEffect) {
    Box("Ground", {0, -0.5f, 0}, {100, 1, 10});
    GameObject* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = box->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(5);
    rb->SetVelocity({5, 0, 0});
    Steps(10);
    const float slowed = rb->velocity().x;
    // Ten steps are 0.2 s, in which friction takes about 0.6 * 9.81 * 0.2 = 1.18 off the speed,
    // leaving about 3.8.
    EXPECT_LT(slowed, 4.2f) << "the default surface grips";
    auto ice = std::make_shared<PhysicMaterial>("NoFriction");
    ice->dynamicFriction = ice->staticFriction = 0;
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    box->GetComponent<Collider>()->material = ice;
    Steps(10);
    EXPECT_NEAR(rb->velocity().x, slowed, 0.05f);
    box->GetComponent<Collider>()->material.reset();
    Steps(10);
    // With the material gone the default grip returns and takes off about 1.18 again.
    EXPECT_LT(rb->velocity().x, slowed - 0.8f);
}

TEST_F(MaterialTest, LoadsByNameFromTheMaterialsFolder) {
    Resources::SetRoot(VUVAD_TEST_DATA_DIR);
    std::string error;
    auto m = PhysicMaterial::Load("Bouncy", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Bouncy");
    EXPECT_FLOAT_EQ(m->dynamicFriction, 0.2f);
    EXPECT_FLOAT_EQ(m->staticFriction, 0.3f);
    EXPECT_FLOAT_EQ(m->bounciness, 1);
    EXPECT_EQ(m->frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(m->bounceCombine, PhysicMaterialCombine::Maximum);
    // Compares the pointers, so an equal copy would not pass.
    EXPECT_EQ(PhysicMaterial::Load("Bouncy"), m) << "loads are shared";

    EXPECT_FALSE(PhysicMaterial::Load("Broken", &error));
    EXPECT_NE(error.find("materials/physics/Broken.json: /dynamicFriction: expected a number"), std::string::npos)
        << error;
    EXPECT_FALSE(PhysicMaterial::Load("Missing", &error));
    EXPECT_NE(error.find("Missing"), std::string::npos) << error;
}

}  // namespace
