/*
 * Checks the scalar maths helpers with tables of inputs and expected results: angles, wrapping,
 * rounding, interpolation and noise. Much of it concerns the ends of ranges, such as t beyond 1,
 * steps longer than the distance left, halves, and floats that don't fit an int. The functions are
 * called on their own, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

namespace vuvad {
namespace {

// DeltaAngle gives the shortest signed turn from a to b: 350 to 10 is 20, and the reverse is -20.
// Half a turn comes out as +180 in both directions.
TEST(Mathf, AngleHelpers) {
    struct Case {
        float a, b, delta;
    } cases[] = {
        {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {720, 45, 45}, {-30, 300, -30},
    };
    for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
    // The result isn't wrapped: 350 plus half of the 20 degree turn is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2.0f), 370.0f, 1e-4f);  // clamped t
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // The step exceeds the 20 degrees left, so the target comes back as it was given, 10 and not
    // 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    } cases[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1}, {4, 3, 1, 2}, {-1, 3, 2, 1}, {5.5f, 3, 2.5f, 0.5f}, {6, 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
}

TEST(Mathf, RoundingHalvesGoToEven) {
    struct Case {
        float v;
        int round, floor, ceil;
    } cases[] = {
        {0.5f, 0, 0, 1}, {1.5f, 2, 1, 2}, {2.5f, 2, 2, 3}, {-0.5f, 0, -1, 0}, {-1.5f, -2, -2, -1}, {2.6f, 3, 2, 3}, {-2.4f, -2, -3, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
    }
    EXPECT_FLOAT_EQ(Mathf::Round(2.5f), 2.0f);
    // Out of int range saturates instead of being undefined.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    // Converting NaN to int is undefined in C++, so it has a defined result of 0 here.
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(Mathf, ScalarBasics) {
    // Zero counts as positive, so Sign doesn't return 0 for it.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);  // ints stay ints
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    // Without the clamp, 2 + (4 - 2) * 1.5 is 5; the clamped form above stops at 4.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 4), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 4), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // A straight line would give exactly 1 at this point; the eased start stays below it.
    EXPECT_LT(Mathf::SmoothStep(0, 10, 0.1f), 1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, PerlinNoiseIsSmoothDeterministicAndInRange) {
    // Each starts at the opposite end of the range, so the first sample replaces both.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        // The samples run diagonally from x -300 to about 442, so negative coordinates are covered
        // too.
        const float x = static_cast<float>(i) * 0.0371f - 300.0f, y = static_cast<float>(i) * 0.0173f;
        const float n = Mathf::PerlinNoise(x, y);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
        // Continuous: a tiny move changes it a little.
        ASSERT_NEAR(n, Mathf::PerlinNoise(x + 1e-3f, y), 0.01f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_LT(lo, 0.25f);  // it does vary over the range
    EXPECT_GT(hi, 0.75f);
    // NaN never equals itself, so comparing the call with itself also shows that huge coordinates
    // don't produce NaN.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(1e30f, -1e30f), Mathf::PerlinNoise(1e30f, -1e30f));
}

}  // namespace
}  // namespace vuvad
