/*
 * Checks what raycasts, sphere overlaps and closest-point calls return for small scenes with known
 * geometry. The filters under test are the layer mask, the ray length and the treatment of
 * triggers, which can be set globally or per call. Apart from the mesh test, nothing here runs a
 * step: queries must see objects created, moved or put on another layer just before the call.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

struct QueryTest : ::testing::Test, PhysicsFixture {};

TEST_F(QueryTest, RaycastFindsTheNearestColliderOnTheMask) {
    GameObject* near = Box("Near", {0, 0, 5}, {2, 2, 2});
    GameObject* far = Box("Far", {0, 0, 10}, {2, 2, 2});
    far->set_layer(8);
    RaycastHit hit;
    // The direction has length 2, but the distance is still in world units: the near face is at 5
    // - 1 = 4, not at 2.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 4));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    EXPECT_EQ(hit.transform(), &near->transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // The mask holds layer 8 alone, so the ray passes through Near, which is still on its first
    // layer, and reaches Far.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, kInfinity, 1 << 8));
    EXPECT_EQ(hit.collider, far->GetComponent<Collider>());
    // The face at 4 lies just beyond the length of 3.9.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 3.9f)) << "too short";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::back()));
    // A zero direction gives no ray to follow and counts as a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero()));
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, far->GetComponent<Collider>()) << "a ray starting inside a collider misses it";

    // The Ignore Raycast layer is skipped unless asked for.
    near->set_layer(2);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, far->GetComponent<Collider>());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
}

TEST_F(QueryTest, TriggersAreHitAsAsked) {
    GameObject* zone = Box("Zone", {0, 0, 5}, {2, 2, 2}, true);
    Box("Wall", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, zone->GetComponent<Collider>()) << "queries hit triggers by default";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, kInfinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    Physics::SetQueriesHitTriggers(false);
    // Without an argument of its own, the call follows the global setting just changed; the call
    // after it shows that an explicit Collide overrides that setting.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, kInfinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, zone->GetComponent<Collider>());
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst) {
    // The boxes are created out of order, so the sorted result cannot come from creation order.
    // C's near face is at 29, beyond the length of 25, and is left out.
    Box("C", {0, 0, 30}, {2, 2, 2});
    Box("A", {0, 0, 10}, {2, 2, 2});
    Box("B", {0, 0, 20}, {2, 2, 2});
    auto hits = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 25);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "A");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "B");
    EXPECT_NEAR(hits[1].distance, 19, 1e-3f);
}

TEST_F(QueryTest, QueriesSeeThisFramesChangesAndTheRightPartOfACompound) {
    // Two spheres on one body, one of them on another layer.
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* left = GameObject::Create("Left", &body->transform());
    left->transform().SetLocalPosition({-2, 0, 0});
    left->AddComponent<SphereCollider>();
    GameObject* right = GameObject::Create("Right", &body->transform());
    right->transform().SetLocalPosition({2, 0, 0});
    right->AddComponent<SphereCollider>();
    right->set_layer(9);
    // Only the parent is moved. The ray must then find the child sphere at (2, 0, 10), so the new
    // pose has to reach the children's colliders without a step.
    body->transform().SetPosition({0, 0, 10});  // moved before any step

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, right->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), body->GetComponent<Rigidbody>());
    // For a collider on a child, the hit names the child's collider but gives the transform of the
    // body that owns it.
    EXPECT_EQ(hit.transform(), &body->transform());
    // The sphere's surface starts 0.5 before its centre at 10.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({2, 0, 0}, Vector3::forward(), 100, ~(1 << 9))) << "the part's own layer counts";
    ASSERT_TRUE(Physics::Raycast({-2, 0, 0}, Vector3::forward(), hit, 100, ~(1 << 9)));
    EXPECT_EQ(hit.collider, left->GetComponent<Collider>());

    // The probe's centre is 1 away from the right sphere's centre, less than 0.6 + 0.5 = 1.1, so
    // they overlap; the left sphere is far outside.
    auto found = Physics::OverlapSphere({2, 0, 9}, 0.6f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], right->GetComponent<Collider>());
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesInCreationOrder) {
    GameObject* b = Sphere("B", {0, 0, 0}, 0.5f, false);
    GameObject* a = Box("A", {1.4f, 0, 0}, {1, 1, 1});
    Sphere("Out", {3, 0, 0}, 0.5f, false);
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    // The probe covers x from 0 to 1. It overlaps B, reaches A's face at 0.9 and lies inside Zone,
    // while Out begins only at 2.5. The expected order is B, A, Zone, as they were created and not
    // by name or distance.
    auto found = Physics::OverlapSphere({0.5f, 0, 0}, 0.5f);
    EXPECT_EQ(found, (std::vector<Collider*>{b->GetComponent<Collider>(), a->GetComponent<Collider>(),
                                             zone->GetComponent<Collider>()}));
    found = Physics::OverlapSphere({0.5f, 0, 0}, 0.5f, ~0, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(found.size(), 2u);
    a->set_layer(8);
    found = Physics::OverlapSphere({0.5f, 0, 0}, 0.5f, 1 << 8);
    EXPECT_EQ(found, std::vector<Collider*>{a->GetComponent<Collider>()});
    // Zone ends at x = 2, so only Out can answer here. The second point is 2 above Out's centre,
    // beyond 0.5 + 0.1, and also clear of Zone.
    EXPECT_TRUE(Physics::CheckSphere({3, 0, 0}, 0.1f));
    EXPECT_FALSE(Physics::CheckSphere({3, 2, 0}, 0.1f));
}

TEST_F(QueryTest, ColliderShapesAnswerClosestPointAndBounds) {
    GameObject* s = Sphere("S", {0, 0, 0}, 1, false);
    s->transform().SetLocalScale({2, 1, 1});
    // The x scale of 2 turns the radius of 1 into 2, which puts the surface at x = 2.
    EXPECT_EQ(s->GetComponent<Collider>()->ClosestPoint({10, 0, 0}), Vector3(2, 0, 0));
    // A point inside the shape comes back unchanged instead of being moved out to the surface.
    EXPECT_EQ(s->GetComponent<Collider>()->ClosestPoint({0.5f, 0, 0}), Vector3(0.5f, 0, 0)) << "inside";
    GameObject* box = Box("B", {0, 10, 0}, {2, 2, 2});
    box->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    Vector3 p = box->GetComponent<Collider>()->ClosestPoint({10, 10, 0});
    // Turned by 45 degrees, the box points a vertical edge along x, at half the diagonal of its 2
    // by 2 base: the square root of 2. The height is untouched, so the y extent stays 1.
    EXPECT_NEAR(p.x, std::sqrt(2.0f), 1e-4f);
    Bounds bb = box->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(bb.extents.x, std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(bb.extents.y, 1, 1e-3f);
    GameObject* capsule = GameObject::Create("Capsule");
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->direction = 0;
    // The capsule lies along x with a half length of 1 and a radius of 0.5, so its straight part
    // runs from -0.5 to 0.5. A point above x = 0.2 drops straight down to the side at y = 0.5, and
    // one far along x meets the end cap at 1.
    EXPECT_EQ(cap->ClosestPoint({0.2f, 3, 0}), Vector3(0.2f, 0.5f, 0));
    EXPECT_EQ(cap->ClosestPoint({5, 0, 0}), Vector3(1, 0, 0));
    EXPECT_EQ(cap->bounds().size(), Vector3(2, 1, 1));
}

TEST_F(QueryTest, MeshCollidersStandStillOrMoveAsHulls) {
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshCollider>()->mesh = "plane";
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().SetPosition({0, 3, 0});
    auto* hull = rock->AddComponent<MeshCollider>();
    hull->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, -0.5f, 0.5f}, {0, 0.5f, 0}};
    // Four faces, three vertex indices each, close the tetrahedron. Its flat base is at y = -0.5,
    // so at rest on the floor its origin is 0.5 up.
    hull->triangles = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    rock->AddComponent<Rigidbody>();
    // The base falls 2.5 in about 0.7 s; 100 steps are 2 s, which leaves time to settle.
    Steps(100);
    EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.1f) << "a body's mesh collides as its hull";
    RaycastHit hit;
    // The ray goes down at x = 3, z = 3, well away from the rock, so it tests the floor's mesh
    // alone.
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
}

}  // namespace
