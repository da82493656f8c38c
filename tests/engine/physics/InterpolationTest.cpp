/*
 * Compares the simulated position of a moving body with the position it is drawn at, for each
 * interpolation mode and after a teleport or a switch-off. Run() advances the engine in frames of
 * 1/60 s while physics steps every 0.02 s, so some frames hold no step and the two positions drift
 * apart in a known pattern. The ball floats at constant speed, which makes every expected distance
 * a plain product of speed and time.
 */
#include <vector>

#include "engine/core/DrawnPose.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace vuvad;
using namespace vuvad::test;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// At this speed a frame covers 6 / 60 = 0.1 and a fixed step covers 6 * 0.02 = 0.12; the bounds
// below are built from these two distances.
constexpr float kSpeed = 6.0f;

struct InterpolationTest : ::testing::Test, PhysicsFixture {
    Rigidbody* MovingBody(RigidbodyInterpolation mode) {
        Rigidbody* rb = Floating(Sphere("Ball", {0, 0, 0}));
        rb->interpolation = mode;
        rb->SetVelocity({kSpeed, 0, 0});
        return rb;
    }

    struct Frame {
        float simulated, drawn, drawnChild;
    };
    // Samples after each frame, so an entry holds the poses that frame ended with. Tests that have
    // no child object pass the body's own transform as child.
    std::vector<Frame> Run(Rigidbody& rb, const Transform& child, int frames) {
        std::vector<Frame> out;
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(kFrame);
            out.push_back({rb.transform().position().x, DrawnPose::Position(rb.transform()).x, DrawnPose::Position(child).x});
        }
        return out;
    }
};

TEST_F(InterpolationTest, AnInterpolatedBodyIsDrawnMovingEvenlyEveryFrameWhileItsTransformStepsAt50Hz) {
    Rigidbody* rb = MovingBody(RigidbodyInterpolation::Interpolate);
    GameObject* visual = GameObject::Create("Visual", &rb->transform());
    // The offset is along y only, so the child's drawn x must equal the body's.
    visual->transform().SetLocalPosition({0, 1, 0});
    const std::vector<Frame> frames = Run(*rb, visual->transform(), 60);
    int repeatedSteps = 0;
    // From the second frame: the first step (on frame 1) is where blending starts.
    for (std::size_t i = 2; i < frames.size(); ++i) {
        const Frame& a = frames[i - 1];
        const Frame& b = frames[i];
        repeatedSteps += b.simulated == a.simulated;
        // One frame of motion each frame: the pose the body had a step ago, at this frame's time.
        EXPECT_NEAR(b.drawn - a.drawn, kSpeed * kFrame, 1e-3f) << "frame " << i;
        EXPECT_LE(b.drawn, b.simulated + 1e-5f) << "drawn between the last two steps, never ahead";
        // Blending trails the simulation by at most one step, here 0.12.
        EXPECT_GE(b.drawn, b.simulated - kSpeed * kStep - 1e-4f);
        EXPECT_FLOAT_EQ(b.drawnChild, b.drawn) << "children are drawn with their body";
    }
    // Sixty frames hold fifty steps: the simulated pose stands still on about ten of them.
    EXPECT_GE(repeatedSteps, 8);
    EXPECT_FLOAT_EQ(rb->position().x, frames.back().simulated) << "game code reads the simulated pose";
}

TEST_F(InterpolationTest, WithoutInterpolationABodyIsDrawnWhereItIs) {
    Rigidbody* rb = MovingBody(RigidbodyInterpolation::None);
    for (const Frame& f : Run(*rb, rb->transform(), 20)) EXPECT_EQ(f.drawn, f.simulated);
}

TEST_F(InterpolationTest, ExtrapolationCarriesTheBodyOnAlongItsVelocity) {
    Rigidbody* rb = MovingBody(RigidbodyInterpolation::Extrapolate);
    const std::vector<Frame> frames = Run(*rb, rb->transform(), 30);
    for (std::size_t i = 2; i < frames.size(); ++i) {
        EXPECT_GE(frames[i].drawn, frames[i].simulated - 1e-5f) << "frame " << i;
        // Extrapolation runs ahead instead: the drawn pose lies between the simulated one and one
        // step's travel beyond it.
        EXPECT_LE(frames[i].drawn, frames[i].simulated + kSpeed * kStep + 1e-4f);
        EXPECT_NEAR(frames[i].drawn - frames[i - 1].drawn, kSpeed * kFrame, 1e-3f) << "frame " << i;
    }
}

TEST_F(InterpolationTest, ATeleportIsDrawnAtOnceAndNotBlendedFromTheOldPlace) {
    Rigidbody* rb = MovingBody(RigidbodyInterpolation::Interpolate);
    // Seven frames last about 0.1167 s, which is five steps and a leftover of about 0.0167 s, so
    // the teleport lands in the middle of a blend.
    Run(*rb, rb->transform(), 7);
    rb->transform().SetPosition({100, 0, 0});  // as Update code would, between steps
    EXPECT_EQ(DrawnPose::Position(rb->transform()).x, 100.0f);
    engine.RunFrame(kFrame);
    const float drawn = DrawnPose::Position(rb->transform()).x;
    EXPECT_GE(drawn, 100.0f);
    // The eighth frame holds one step, which takes the body to about 100.12. The drawn x must lie
    // between there and 100; a blend from the old place would fall far below 100.
    EXPECT_LE(drawn, rb->transform().position().x);
}

TEST_F(InterpolationTest, TurningInterpolationOffOrDisablingTheBodyDrawsItWhereItIs) {
    for (bool disable : {false, true}) {
        Rigidbody* rb = MovingBody(RigidbodyInterpolation::Interpolate);
        Run(*rb, rb->transform(), 4);  // four frames, three steps: a leftover to blend by
        // Without a difference here, the equality checked after the switch would prove nothing.
        ASSERT_NE(DrawnPose::Position(rb->transform()).x, rb->transform().position().x);
        if (disable) rb->set_enabled(false);
        else rb->interpolation = RigidbodyInterpolation::None;
        engine.RunFrame(kFrame);
        EXPECT_EQ(DrawnPose::Position(rb->transform()).x, rb->transform().position().x) << disable;
        Destroy(rb->gameObject());
        // This is the sixth frame of the pass. Six frames last 0.1 s, or five steps, so the second
        // pass starts at about the same point between steps as the first.
        engine.RunFrame(kFrame);
    }
}

}  // namespace
