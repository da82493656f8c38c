// Moves reach the Bullet world whoever makes them: game code moving an object or one of its
// parents, and physics moving a body that carries other colliders or bodies.
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

struct SyncTest : ::testing::Test, PhysicsFixture {};

// What a ray straight down at x = `x` meets first, or null.
Collider* HitBelow(float x) {
    RaycastHit hit;
    return Physics::Raycast({x, 20, 0}, Vector3::down(), hit) ? hit.collider : nullptr;
}

struct MoveCase {
    const char* name;
    // Builds the scene and returns the collider expected under x = 3 once `move` has run.
    std::function<Collider*()> build;
    std::function<void()> move;
};

TEST_F(SyncTest, MovedCollidersAreFoundWhereTheyWent) {
    GameObject* holder = nullptr;
    Rigidbody* carrier = nullptr;
    const MoveCase cases[] = {
        {"a static collider moved by the game",
         [&] {
             holder = Box("Block", {0, 0, 0}, {1, 1, 1});
             return holder->GetComponent<Collider>();
         },
         [&] { holder->transform().SetPosition({3, 0, 0}); }},
        {"a static collider whose parent the game moved",
         [&] {
             holder = GameObject::Create("Holder");
             GameObject* block = Box("Block", {0, 0, 0}, {1, 1, 1});
             block->transform().SetParent(&holder->transform());
             return block->GetComponent<Collider>();
         },
         [&] { holder->transform().SetPosition({3, 0, 0}); }},
        {"a trigger riding a body that the game moves",
         [&] {
             carrier = Floating(Sphere("Carrier", {0, -5, 0}, 0.1f));
             carrier->isKinematic = true;  // only the game moves it
             GameObject* zone = Box("Zone", {0, 5, 0}, {1, 1, 1}, true);
             zone->transform().SetParent(&carrier->transform());
             return zone->GetComponent<Collider>();
         },
         [&] { carrier->transform().SetPosition({3, -5, 0}); }},
        {"a kinematic body under a body that the game moves",
         [&] {
             carrier = Floating(Sphere("Carrier", {0, -5, 0}, 0.1f));
             carrier->isKinematic = true;
             GameObject* plate = Box("Plate", {0, 5, 0}, {1, 1, 1});
             plate->transform().SetParent(&carrier->transform());
             plate->AddComponent<Rigidbody>()->isKinematic = true;
             return plate->GetComponent<Collider>();
         },
         [&] { carrier->transform().SetPosition({3, -5, 0}); }},
        {"a trigger riding a body that physics moves",
         [&] {
             carrier = Floating(Sphere("Carrier", {0, 0, 0}, 0.1f));
             GameObject* zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
             zone->transform().SetParent(&carrier->transform());
             return zone->GetComponent<Collider>();
         },
         [&] {
             carrier->SetVelocity({3.0f / (10 * kStep), 0, 0});
             Steps(10);
             carrier->SetVelocity(Vector3::zero());
         }},
        {"a kinematic body under a body that physics moves",
         [&] {
             carrier = Floating(Sphere("Carrier", {0, -5, 0}, 0.1f));
             GameObject* plate = Box("Plate", {0, 0, 0}, {1, 1, 1});
             plate->AddComponent<Rigidbody>()->isKinematic = true;
             plate->transform().SetParent(&carrier->transform());
             return plate->GetComponent<Collider>();
         },
         [&] {
             carrier->SetVelocity({3.0f / (10 * kStep), 0, 0});
             Steps(10);
             carrier->SetVelocity(Vector3::zero());
         }},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* expected = c.build();
        Steps(2);
        ASSERT_EQ(HitBelow(3), nullptr);
        c.move();
        Steps(1);
        EXPECT_EQ(HitBelow(3), expected);
        EXPECT_EQ(HitBelow(0), nullptr) << "nothing is left behind";
        engine.DestroyAllNow(true);
    }
}

// A resting body is asleep and skipped by the sync; a kinematic neighbour the game moves into it
// must still wake it.
TEST_F(SyncTest, SleepingBodyIsWokenByAKinematicNeighbour) {
    using Push = void (*)(Rigidbody& pusher);
    const struct {
        const char* name;
        Push push;
    } pushes[] = {
        {"MovePosition", [](Rigidbody& p) { p.MovePosition(p.transform().position() + Vector3(0.05f, 0, 0)); }},
        {"moving its transform",
         [](Rigidbody& p) { p.transform().SetPosition(p.transform().position() + Vector3(0.05f, 0, 0)); }},
    };
    for (const auto& push : pushes) {
        SCOPED_TRACE(push.name);
        Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        auto* ball = Sphere("Ball", {0, 0.5f, 0})->GetComponent<Rigidbody>();
        GameObject* pusherObject = Box("Pusher", {-1.2f, 0.5f, 0}, {1, 1, 1});
        auto* pusher = pusherObject->AddComponent<Rigidbody>();
        pusher->isKinematic = true;
        Steps(200);
        ASSERT_TRUE(ball->IsSleeping());
        for (int i = 0; i < 30; ++i) {
            push.push(*pusher);
            Steps(1);
        }
        EXPECT_GT(ball->transform().position().x, 0.5f) << "pushed along";
        engine.DestroyAllNow(true);
    }
}

}  // namespace
