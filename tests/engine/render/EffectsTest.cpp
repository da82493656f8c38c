/*
 * Checks trails, particle effects and lines by driving a live engine in fixed 0.1 second frames
 * and reading back points, counts and play states. The cases build their objects through
 * GameObject::Create, set fields before stepping, and derive their expected numbers from the frame
 * count. Effects start from a helper that turns off continuous emission and spread, so a case sees
 * just the particles it asks for.
 */
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

using namespace vuvad;
using rendertest::ExpectNear;

namespace {

constexpr float kDt = 0.1f;

struct EffectsTest : ::testing::Test, rendertest::RenderFixture {
    // With a zero rate nothing is emitted until a case sets a rate, a burst or calls Emit. A zero
    // shape angle sends particles straight along the object's forward axis.
    ParticleSystem* MakeEffect() {
        auto* ps = GameObject::Create("Effect")->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->shapeAngle = 0;
        return ps;
    }
};

TEST_F(EffectsTest, TrailKeepsTheRecentPathOldestFirst) {
    GameObject* ball = GameObject::Create("Ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 0.45f;
    for (int i = 1; i <= 10; ++i) {
        ball->transform().SetPosition({static_cast<float>(i), 0, 0});
        Frames(1, kDt);
    }
    // Points laid in the last five frames have ages 0 to 0.4 and fit within 0.45 seconds, so x = 6
    // to 10 remain, oldest at index 0.
    ASSERT_EQ(trail->positionCount(), 5);
    for (int i = 0; i < 5; ++i) ExpectNear(trail->GetPosition(i), {static_cast<float>(6 + i), 0, 0});

    // Standing still adds nothing; points closer than minVertexDistance are skipped.
    Frames(1, kDt);
    // The point at x = 6 reaches age 0.5 and drops out, with no new point to replace it.
    EXPECT_EQ(trail->positionCount(), 4);
    trail->Clear();
    trail->minVertexDistance = 1.5f;
    for (int i = 11; i <= 14; ++i) {
        ball->transform().SetPosition({static_cast<float>(i), 0, 0});
        Frames(1, kDt);
    }
    // After Clear the point at 11 starts the trail, 12 is only 1 away and skipped, 13 is 2 away
    // and kept, 14 is skipped again.
    ASSERT_EQ(trail->positionCount(), 2);
    ExpectNear(trail->GetPosition(1), {13, 0, 0});

    // Not emitting: what is there ages out.
    trail->emitting = false;
    // This jump would be far enough to add a point, so a count of zero also shows that nothing was
    // laid.
    ball->transform().SetPosition({30, 0, 0});
    Frames(5, kDt);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectsTest, BurstFliesOutAndANonLoopingEffectEnds) {
    ParticleSystem* ps = MakeEffect();
    ps->transform().SetEulerAngles({0, 90, 0});  // forward is +x
    ps->burstCount = 10;
    ps->duration = 0.5f;
    ps->loop = false;
    ps->startLifetime = 1.0f;
    ps->startSpeed = 2.0f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    EXPECT_TRUE(ps->isPlaying());  // played when it was shown
    Frames(1, kDt);
    EXPECT_EQ(ps->particleCount(), 10);
    Frames(4, kDt);
    // Particles born in the first frame have not moved yet, so four more frames at speed 2 give
    // 0.4 x 2 = 0.8.
    for (const auto& p : ps->particles()) ExpectNear(ps->WorldPosition(p), {0.8f, 0, 0});
    Frames(2, kDt);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // its particles are still alive
    EXPECT_EQ(ps->particleCount(), 10);
    // Twelve frames in all bring the particles to age 1.1, past their lifetime of 1.
    Frames(5, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(EffectsTest, RateStopCapAndHiding) {
    ParticleSystem* ps = MakeEffect();
    ps->rateOverTime = 20;
    ps->startLifetime = 10;
    Frames(10, kDt);
    EXPECT_NEAR(ps->particleCount(), 20, 1);
    // After Stop isPlaying turns false at once, while isStopped waits for the living particles to
    // go.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    const int alive = ps->particleCount();
    Frames(3, kDt);
    EXPECT_EQ(ps->particleCount(), alive);  // no new ones, the old ones live on
    EXPECT_FALSE(ps->isStopped());

    ps->Play();
    ps->maxParticles = 25;
    // One more second at rate 20 would bring the count to about 40, so the cap is what holds it at
    // 25.
    Frames(10, kDt);
    EXPECT_EQ(ps->particleCount(), 25);

    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    // Becoming active again starts the effect only while playOnAwake is set; hiding has already
    // removed its particles.
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    ps->playOnAwake = false;
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    EXPECT_FALSE(ps->isPlaying());
    // Emit works on an effect that is not playing.
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(EffectsTest, OwnRandomStreamAndLocalSpace) {
    const Random::State before = Random::state();
    // Builds a fresh effect per call, so equal results come from the seed and not from a shared
    // stream.
    auto velocities = [&](int seed) {
        ParticleSystem* ps = MakeEffect();
        ps->randomSeed = seed;
        ps->shapeAngle = 30;
        ps->Emit(5);
        std::vector<Vector3> v;
        for (const auto& p : ps->particles()) {
            EXPECT_LE(Vector3::Angle(p.velocity, Vector3::forward()), 30.0f + 1e-3f);
            v.push_back(p.velocity);
        }
        return v;
    };
    EXPECT_EQ(velocities(7), velocities(7));
    EXPECT_NE(velocities(7), velocities(8));
    EXPECT_EQ(Random::state(), before);  // the game's draws are untouched

    ParticleSystem* local = MakeEffect();
    local->Emit(1);
    local->transform().SetPosition({0, 5, 0});
    // The particle was emitted at the origin, and moving the object carries it along.
    ExpectNear(local->WorldPosition(local->particles()[0]), {0, 5, 0});
}

TEST_F(EffectsTest, LinePointsInLocalOrWorldSpace) {
    GameObject* o = GameObject::Create("Guide");
    o->transform().SetPosition({10, 0, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->set_positionCount(2);
    line->SetPosition(1, {0, 1, 0});
    ExpectNear(line->GetWorldPosition(1), {0, 1, 0});
    line->useWorldSpace = false;
    // The same stored point now goes through the transform: (0, 1, 0) plus the object's (10, 0,
    // 0).
    ExpectNear(line->GetWorldPosition(1), {10, 1, 0});

    LogCapture log;
    // Two points mean the valid indices are 0 and 1. Writing to 2 logs an error and does not grow
    // the line.
    line->SetPosition(2, {5, 5, 5});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "index 2 is out of bounds"));
}

}  // namespace
