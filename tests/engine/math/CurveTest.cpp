#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AnimationCurve.h"

namespace vuvad {
namespace {

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    const AnimationCurve one({Keyframe(2, 7)});
    for (float t : {-5.0f, 2.0f, 9.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
}

TEST(AnimationCurve, HoldsEndValuesOutsideTheKeys) {
    const AnimationCurve c({Keyframe(0, 1, 0, 5), Keyframe(1, 3, -5, 0)});
    EXPECT_EQ(c.Evaluate(-10.0f), 1.0f);
    EXPECT_EQ(c.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(c.Evaluate(10.0f), 3.0f);
    EXPECT_EQ(c.Evaluate(std::nanf("")), 1.0f);
}

TEST(AnimationCurve, HermiteSegments) {
    struct Case {
        Keyframe a, b;
        float t, expected;
    } cases[] = {
        // Flat tangents: the midpoint is halfway, a quarter in is eased.
        {{0, 0, 0, 0}, {1, 1, 0, 0}, 0.5f, 0.5f},
        {{0, 0, 0, 0}, {1, 1, 0, 0}, 0.25f, 0.15625f},
        // Slopes matching the chord give a straight line.
        {{0, 0, 0, 2}, {2, 4, 2, 0}, 0.5f, 1.0f},
        // A bump: rises with slope 4 and comes back with slope -4 to the same value.
        {{0, 0, 0, 4}, {1, 0, -4, 0}, 0.5f, 1.0f},
        // Tangents are per unit time, so a longer segment bends more.
        {{0, 0, 0, 1}, {4, 0, -1, 0}, 2.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(AnimationCurve({c.a, c.b}).Evaluate(c.t), c.expected, 1e-5f);
}

TEST(AnimationCurve, InfiniteTangentIsAStep) {
    const AnimationCurve c({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5, 0, 0)});
    EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, Presets) {
    const AnimationCurve lin = AnimationCurve::Linear(1, 10, 3, 20);
    EXPECT_NEAR(lin.Evaluate(1.5f), 12.5f, 1e-4f);
    EXPECT_NEAR(lin.Evaluate(2.0f), 15.0f, 1e-4f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
    EXPECT_NEAR(ease.Evaluate(1.0f), 0.5f, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.2f), 0.1f);  // slow start
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f), 4.0f);
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 6).Evaluate(1.0f), 6.0f);  // no division by zero
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
    AnimationCurve c({Keyframe(1, 10), Keyframe(0, 0)});
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c.AddKey(Keyframe(0.5f, 3)), 1);
    EXPECT_EQ(c.AddKey(Keyframe(0.5f, 9)), -1);
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c.Evaluate(0.5f), 3.0f);
    EXPECT_EQ(c.MoveKey(1, Keyframe(2, 7)), 2);
    EXPECT_EQ(c.Evaluate(5.0f), 7.0f);
    c.RemoveKey(0);
    EXPECT_EQ(c.Evaluate(-1.0f), 10.0f);
}

}  // namespace
}  // namespace vuvad
