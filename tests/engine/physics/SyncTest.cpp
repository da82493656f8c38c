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
    // The first collider met is the highest one under the ray, so a carrier lying lower, at y =
    // -5, never hides the block, zone or plate above it. Triggers count as hits as long as the
    // physics-wide query flag is on, which the zone cases need.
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
    // The build and move lambdas share these two by reference: build points one of them at the new
    // object and move then uses it. Move must therefore follow build in the same case, since the
    // pointers outlive the objects once the case is cleared away.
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
             // The carrier sits 10 below the zone, so the ray meets the zone first and a hit on
             // the carrier cannot pass for one.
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
             // This small ball lies inside the zone's box, whose top at 0.5 is still the first
             // thing a ray from above meets.
             carrier = Floating(Sphere("Carrier", {0, 0, 0}, 0.1f));
             GameObject* zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
             zone->transform().SetParent(&carrier->transform());
             return zone->GetComponent<Collider>();
         },
         [&] {
             // Ten steps at this speed cover 3 units whatever kStep is, because speed x 10 x kStep
             // = 3. With a kStep of 0.02 it would be 15 units a second.
             carrier->SetVelocity({3.0f / (10 * kStep), 0, 0});
             Steps(10);
             // Without the stop, the extra step in the loop below would carry the body another 0.3
             // units past x = 3.
             carrier->SetVelocity(Vector3::zero());
         }},
        {"a kinematic body under a body that physics moves",
         [&] {
             // Body and plate are 5 apart in height so that they do not touch, and the plate can
             // move only by following its parent.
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
        // The new colliders get into the world at their starting places first, so that the later
        // hit tests a move and not a creation.
        Steps(2);
        // Nothing may lie under x = 3 yet, or the hit after the move would prove nothing.
        ASSERT_EQ(HitBelow(3), nullptr);
        c.move();
        // A single step has to be enough for the move to reach the ray queries.
        Steps(1);
        EXPECT_EQ(HitBelow(3), expected);
        // The collider is 1 wide and now spans 2.5 to 3.5, so a hit at x = 0 could only come from
        // its old place.
        EXPECT_EQ(HitBelow(0), nullptr) << "nothing is left behind";
        // Each case starts from an empty scene; a block left at x = 3 would fail the next case's
        // check before its move.
        engine.DestroyAllNow(true);
    }
}

// Top of what a ray straight down at the origin meets, or -1.
float TopAtOrigin() {
    RaycastHit hit;
    // The expected tops of real hits are 0 or more, down to the flat plane at exactly 0, so -1
    // cannot be mistaken for a height.
    return Physics::Raycast({0, 20, 0}, Vector3::down(), hit) ? hit.point.y : -1.0f;
}

// Nothing moves and nothing is awake: only the edit itself can tell physics to look again.
TEST_F(SyncTest, FieldsEditedOnAStillColliderReachTheWorld) {
    const struct {
        const char* name;
        std::function<Collider*(GameObject&)> add;  // the shape before: its top at 0.5
        std::function<void(Collider&)> edit;
        // Height the ray should report after the edit; -1 means the ray no longer finds the
        // collider at all.
        float top;
    } cases[] = {
        {"box size", [](GameObject& o) { return o.AddComponent<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).size = Vector3(1, 3, 1); }, 1.5f},
        {"box centre", [](GameObject& o) { return o.AddComponent<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).center = Vector3(0, 1, 0); }, 1.5f},
        {"sphere radius", [](GameObject& o) { return o.AddComponent<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 0.8f; }, 0.8f},
        {"capsule height",
         [](GameObject& o) {
             auto* capsule = o.AddComponent<CapsuleCollider>();
             // Half of height 1 puts the top at 0.5, which the shared check before the edit
             // expects. Height 4 then raises it to 2.
             capsule->height = 1;
             return capsule;
         },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4; }, 2.0f},
        {"capsule direction",
         [](GameObject& o) {
             auto* capsule = o.AddComponent<CapsuleCollider>();
             // Lying along x, the capsule reaches only as high as its radius, 0.5. Direction 1
             // stands it up along y and the top rises to 1.
             capsule->direction = 0;
             return capsule;
         },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 1; }, 1.0f},
        {"mesh",
         [](GameObject& o) {
             auto* mesh = o.AddComponent<MeshCollider>();
             mesh->mesh = "box";
             return mesh;
         },
         [](Collider& c) { static_cast<MeshCollider&>(c).mesh = "plane"; }, 0.0f},
        {"layer", [](GameObject& o) { return o.AddComponent<BoxCollider>(); },
         [](Collider& c) { c.gameObject().set_layer(2); }, -1.0f},  // the layer rays skip
        {"trigger flag", [](GameObject& o) { return o.AddComponent<BoxCollider>(); },
         [](Collider& c) {
             // Rays still hit triggers while this flag is on, so it goes off before the collider
             // changes. The miss then shows that the new trigger flag arrived.
             Physics::SetQueriesHitTriggers(false);
             c.SetTrigger(true);
         },
         -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* collider = c.add(*GameObject::Create("Still"));
        Steps(3);
        ASSERT_NEAR(TopAtOrigin(), 0.5f, 1e-3f);
        c.edit(*collider);
        Steps(1);
        EXPECT_NEAR(TopAtOrigin(), c.top, 1e-3f);
        // The flag belongs to Physics and not to the scene, so clearing the objects would not
        // bring it back for later cases.
        Physics::SetQueriesHitTriggers(true);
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
        // The box spans x = -1.7 to -0.7 and starts clear of the ball, so it cannot keep the ball
        // awake before the pushing begins.
        GameObject* pusherObject = Box("Pusher", {-1.2f, 0.5f, 0}, {1, 1, 1});
        auto* pusher = pusherObject->AddComponent<Rigidbody>();
        pusher->isKinematic = true;
        Steps(200);
        // If the ball were still awake, the pushes would move it without any waking and the test
        // would show nothing.
        ASSERT_TRUE(ball->IsSleeping());
        // Thirty pushes of 0.05 move the pusher 1.5, from x = -1.2 to 0.3. Its right face ends at
        // 0.8, so a ball that woke must lie well beyond 0.5, and one that slept on would still be
        // at 0.
        for (int i = 0; i < 30; ++i) {
            push.push(*pusher);
            Steps(1);
        }
        EXPECT_GT(ball->transform().position().x, 0.5f) << "pushed along";
        engine.DestroyAllNow(true);
    }
}

}  // namespace
