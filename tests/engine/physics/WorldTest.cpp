/*
 * Checks the physics world as a whole: that a run repeats exactly, that it survives a scene change
 * and that its components load from JSON. The repeat test plays a scripted scene in an Engine of
 * its own per run and boils motion and contact events down to one hash to compare. The scene test
 * drops a persistent ball through two scenes and follows it by position and contact log. The data
 * tests build objects from JSON text with Awake held back, then read the fields or the reported
 * errors. They rely on layer names and a resource root that their fixture sets before each test.
 */
#include <cstring>
#include <filesystem>

#include "engine/core/CoreTypes.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

// ---- determinism ----

struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        // Xor followed by multiply makes the result depend on the order of the bytes, so the same
        // events in another order give another hash. The unsigned product simply wraps at 64 bits.
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashing the raw bytes rather than rounded values lets a difference in the last bit of one
    // float show. A type with padding could not be hashed this way.
    void Add(Vector3 v) { Add(&v, sizeof v); }
    void Add(Quaternion q) { Add(&q, sizeof q); }
    void Add(const std::string& s) { Add(s.data(), s.size()); }
};

// A pile of balls dropped into a walled pen with a sweeping kinematic paddle and two zones.
// `junk` colliders are made and destroyed first, so handles and creation numbers differ.
std::uint64_t PlayPen(int junk) {
    RegisterCoreTypes();
    Engine engine;
    InstallPhysics(engine);
    engine.settings().fixedDeltaTime = kStep;
    for (int i = 0; i < junk; ++i) Destroy(PhysicsFixture::Sphere("Junk", {0, 0, 0}));
    // This frame runs with or without junk, so both kinds of run have the same number of frames
    // behind them when the pen is built.
    engine.RunFrame(kStep);

    PhysicsFixture::Box("Floor", {0, -0.5f, 0}, {12, 1, 12});
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 1 stand at x = -6 and 6, sides 2 and 3 at z = -6 and 6; the thin dimension
        // of the box below switches with them.
        Vector3 at = side < 2 ? Vector3(side == 0 ? -6.0f : 6.0f, 1, 0) : Vector3(0, 1, side == 2 ? -6.0f : 6.0f);
        PhysicsFixture::Box("Wall", at, side < 2 ? Vector3(0.5f, 2, 12) : Vector3(12, 2, 0.5f));
    }
    auto* zoneA = PhysicsFixture::Box("ZoneA", {-3, 0.5f, 0}, {2, 1, 2}, true)->AddComponent<ContactLog>();
    auto* zoneB = PhysicsFixture::Box("ZoneB", {3, 0.5f, 0}, {2, 1, 2}, true)->AddComponent<ContactLog>();
    GameObject* paddle = PhysicsFixture::Box("Paddle", {-5, 0.5f, 0}, {0.5f, 1, 8});
    auto* paddleBody = paddle->AddComponent<Rigidbody>();
    paddleBody->isKinematic = true;
    std::vector<Rigidbody*> balls;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Dropping 8 bits leaves 24, which a float holds exactly, and dividing by 2^24 gives a
        // value from 0 up to but not including 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    for (int i = 0; i < 60; ++i) {
        // Values in braces are evaluated left to right, so x, y and z take the same random numbers
        // under any compiler; plain function arguments would not promise that. Centres fall within
        // 4.5 of the middle, inside the walls at 6, and between y = 1 and 7.
        GameObject* ball = PhysicsFixture::Sphere("Ball" + std::to_string(i),
                                                  {next() * 9 - 4.5f, 1 + next() * 6, next() * 9 - 4.5f}, 0.4f);
        ball->AddComponent<ContactLog>();
        balls.push_back(ball->GetComponent<Rigidbody>());
    }
    for (int frame = 0; frame < 300; ++frame) {
        // The paddle starts at x = -5, since cos 0 is 1, reaches x = 4 near frame 105, where the
        // angle passes pi, and then swings back. 300 frames make about one and a half cycles.
        const float x = -5 + 4.5f * (1 - std::cos(static_cast<float>(frame) * 0.03f));
        paddleBody->MovePosition({x, 0.5f, 0});
        // Frames 0, 50 and so on to 250 kick balls 0 to 5, one each.
        if (frame % 50 == 0) balls[static_cast<std::size_t>(frame / 50)]->AddForce({0, 6, 2}, ForceMode::Impulse);
        engine.RunFrame(kStep);
    }
    Hasher hash;
    for (Rigidbody* b : balls) {
        hash.Add(b->position());
        hash.Add(b->rotation());
        hash.Add(b->velocity());
        hash.Add(b->angularVelocity());
        // Events are hashed in the order they were logged, so contacts reported in a different
        // order also count as a difference.
        for (auto& e : b->GetComponent<ContactLog>()->events) hash.Add(e);
    }
    for (auto& e : zoneA->events) hash.Add(e);
    for (auto& e : zoneB->events) hash.Add(e);
    // Two runs without trigger events would still match, so a matching hash alone does not show
    // that triggers repeat.
    EXPECT_GT(zoneA->events.size() + zoneB->events.size(), 0u) << "the run exercises triggers";
    return hash.h;
}

TEST(DeterminismTest, SameInputGivesABitIdenticalWorld) {
    const std::uint64_t first = PlayPen(0);
    // Seven junk colliders shift handles and creation numbers, and the hash changes if the outcome
    // depends on them.
    EXPECT_EQ(PlayPen(7), first);
    // A third run like the first catches state left in the process by the runs between.
    EXPECT_EQ(PlayPen(0), first);
}

// ---- scenes ----

struct WorldTest : ::testing::Test, PhysicsFixture {};

TEST_F(WorldTest, SceneLoadMakesAFreshWorldAndKeepsPersistentBodies) {
    engine.scenes().SetBuildList({"High", "Low"});
    engine.scenes().SetBuilder([](const std::string& name, std::vector<GameObject*>& roots, std::string*) {
        // The ground box is 1 thick and centred half a unit below this height, so its upper face
        // is at 0 in High and -5 in Low.
        const float top = name == "High" ? 0.0f : -5.0f;
        roots.push_back(Box("Ground" + name, {0, top - 0.5f, 0}, {10, 1, 10}));
        return true;
    });
    ASSERT_TRUE(engine.scenes().LoadSceneNow("High"));
    GameObject* ball = Sphere("Ball", {0, 2, 0});
    auto* log = ball->AddComponent<ContactLog>();
    DontDestroyOnLoad(*ball);
    Steps(60);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Low"));
    // The ball and the new ground make two; a third would be the old ground still in the world.
    EXPECT_EQ(physics.colliderCount(), 2u);
    Steps(80);
    // The ball must drop another 5 units, from 0.5 to -4.5. It would stay where it was if the old
    // ground lingered or if it slept through the load.
    EXPECT_NEAR(ball->transform().position().y, -4.5f, 0.05f);
    EXPECT_EQ(log->Changes(), (std::vector<std::string>{"CollisionEnter:GroundHigh", "CollisionEnter:GroundLow"}))
        << "no exit from an unloaded scene";
}

// ---- data ----

class Detector : public Behaviour {
public:
    LayerMask layersToDetect;
    static void Describe(TypeBuilder<Detector>& t) { t.Field("layersToDetect", &Detector::layersToDetect); }
};

struct DataTest : ::testing::Test, PhysicsFixture {
    // Member initialisers run before the constructor body, so this saves the old root before
    // SetRoot replaces it.
    std::filesystem::path savedRoot = Resources::Root();
    DataTest() {
        TypeRegistry::Instance().Register<Detector>("Detector");
        Resources::SetRoot(VUVAD_TEST_DATA_DIR);
        LayerMask::SetLayerName(8, "Ball");
        LayerMask::SetLayerName(9, "Obstacle");
    }
    ~DataTest() override { Resources::SetRoot(savedRoot); }

    std::vector<LoadError> Build(const std::string& json, std::vector<GameObject*>& roots) {
        std::vector<LoadError> errors;
        // Awake waits until the whole tree is built, so no component wakes among half-built
        // neighbours. After a failed build the empty list below means no roots are handed over to
        // be woken.
        engine.SuspendAwake();
        // The last two arguments make malformed JSON throw and let the text contain comments.
        bool ok = SceneData::BuildFromJson(nlohmann::json::parse(json, nullptr, true, true), "scenes/T.json", roots,
                                           errors);
        engine.ResumeAwake(ok ? roots : std::vector<GameObject*>{});
        return errors;
    }
};

TEST_F(DataTest, PhysicsComponentsLoadFromData) {
    std::vector<GameObject*> roots;
    auto errors = Build(R"({ "objects": [
        { "name": "Ball", "layer": 8, "components": [
            { "type": "Rigidbody", "mass": 2, "drag": 0.5, "isKinematic": true,
              "constraints": ["FreezePositionX", "FreezeRotation"], "interpolation": "Interpolate" },
            { "type": "SphereCollider", "radius": 2, "center": [0, 1, 0], "isTrigger": true, "material": "Bouncy" },
            { "type": "Detector", "layersToDetect": ["Ball", "Obstacle"] } ] },
        { "name": "Walker", "components": [ { "type": "CharacterController", "height": 1.8, "slopeLimit": 30 },
                                            { "type": "Detector", "layersToDetect": 768 } ] }
    ] })", roots);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    auto* rb = roots[0]->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 2);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    auto* sphere = roots[0]->GetComponent<SphereCollider>();
    EXPECT_TRUE(sphere->isTrigger());
    ASSERT_TRUE(sphere->material);
    EXPECT_FLOAT_EQ(sphere->material->bounciness, 1);
    // A list of layer names becomes one bit for each layer: 256 for layer 8 plus 512 for layer 9
    // is 768, the same mask that the Walker gives as a plain number.
    EXPECT_EQ(roots[0]->GetComponent<Detector>()->layersToDetect.value, (1 << 8) | (1 << 9));
    EXPECT_EQ(roots[1]->GetComponent<Detector>()->layersToDetect.value, 768);
    EXPECT_FLOAT_EQ(roots[1]->GetComponent<CharacterController>()->slopeLimit, 30);
    // An unknown name adds no bit here, while in scene data the same name is an error.
    EXPECT_EQ(LayerMask::GetMask("Ball", "Obstacle", "Nowhere"), 768);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
}

TEST_F(DataTest, BadPhysicsDataIsReportedWhereItIs) {
    std::vector<GameObject*> roots;
    auto errors = Build(R"({ "objects": [ { "name": "Ball", "components": [
        { "type": "Rigidbody", "constraints": ["FreezeSideways"] },
        { "type": "Detector", "layersToDetect": ["Ball", "Nowhere"] },
        { "type": "SphereCollider", "material": "Broken" } ] } ] })", roots);
    // Loading goes on past a mistake, so one bad component does not hide the next, and errors come
    // in the order of the data.
    ASSERT_EQ(errors.size(), 3u);
    // A path gives index and name for each object and component, then the field, and for a list
    // the position of the bad entry.
    EXPECT_EQ(errors[0].path, "/objects/0(Ball)/components/0(Rigidbody)/constraints/0");
    EXPECT_NE(errors[0].message.find("unknown constraint 'FreezeSideways'"), std::string::npos);
    EXPECT_EQ(errors[1].path, "/objects/0(Ball)/components/1(Detector)/layersToDetect/1");
    EXPECT_NE(errors[1].message.find("no layer named 'Nowhere'"), std::string::npos);
    EXPECT_EQ(errors[2].path, "/objects/0(Ball)/components/2(SphereCollider)/material");
    EXPECT_NE(errors[2].message.find("Broken.json"), std::string::npos) << errors[2].message;
}

}  // namespace
