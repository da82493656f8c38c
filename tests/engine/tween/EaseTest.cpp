/*
 * Checks EvaluateEase against values worked out by hand, then against rules that hold across the
 * whole Ease enum, and finally with an AnimationCurve in place of a named ease. The table cases
 * run through one parameterised test; the remaining tests call the function directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace vuvad;

namespace {

// `overshoot` is last so that most rows can leave it out. The Back eases use it as the strength of
// the swing, the Flash eases as the number of flashes.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
    float overshoot = kDefaultOvershoot;
};

void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << EnumNames<Ease>::names[static_cast<std::size_t>(c.ease)] << "(" << c.t << ", " << c.overshoot << ")";
}

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesTheFormula) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EvaluateEase(c.ease, c.t, c.overshoot), c.expected, 1e-5f);
}

// The sine and cosine of 45 degrees, which the sine eases reach at half of their quarter turn.
const float kRoot2Half = std::sqrt(2.0f) / 2.0f;

// With u = t - 1, OutBack is u*u*((s + 1)*u + s) + 1. At t = 0.5 the default s gives 0.25 *
// 0.35079 + 1 = 1.0876975, and s = 0 gives 0.875, the same as OutCubic.
INSTANTIATE_TEST_SUITE_P(
    Midpoints, EaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                      EaseCase{Ease::InOutCubic, 0.75f, 0.9375f}, EaseCase{Ease::InSine, 0.5f, 1.0f - kRoot2Half},
                      EaseCase{Ease::OutSine, 0.5f, kRoot2Half},
                      EaseCase{Ease::InOutSine, 0.25f, 0.5f * (1.0f - kRoot2Half)},
                      // Back: overshoot s = 1.70158.
                      EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                      EaseCase{Ease::InOutBack, 0.5f, 0.5f}, EaseCase{Ease::OutBack, 0.5f, 0.875f, 0.0f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                      // The default overshoot truncates to one flash: plain linear / quadratic shapes.
                      EaseCase{Ease::Flash, 0.5f, 0.5f}, EaseCase{Ease::InFlash, 0.5f, 0.25f},
                      EaseCase{Ease::OutFlash, 0.5f, 0.75f}, EaseCase{Ease::InOutFlash, 0.25f, 0.125f},
                      // Two flashes go out and back; three end on the far side.
                      EaseCase{Ease::Flash, 0.25f, 0.5f, 2.0f}, EaseCase{Ease::Flash, 0.5f, 1.0f, 2.0f},
                      EaseCase{Ease::Flash, 0.75f, 0.5f, 2.0f}, EaseCase{Ease::Flash, 1.0f, 0.0f, 2.0f},
                      EaseCase{Ease::Flash, 1.0f, 1.0f, 3.0f}, EaseCase{Ease::InFlash, 0.75f, 0.25f, 2.0f}));

// Casting the index to Ease relies on enumerators that count up from 0 in the order of the names.
// The Flash eases end at 1 only because the default overshoot means one flash; with two they would
// end at 0.
TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneAndClampsTime) {
    for (std::size_t i = 0; i < EnumNames<Ease>::names.size(); ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EnumNames<Ease>::names[i]);
        EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-6f);
        EXPECT_EQ(EvaluateEase(e, -0.5f), EvaluateEase(e, 0.0f));
        EXPECT_EQ(EvaluateEase(e, 1.5f), EvaluateEase(e, 1.0f));
    }
}

TEST(Ease, OutBackOvershootsThenSettles) {
    float peak = 0;
    // The highest point is about 1.10, near t = 0.58, so steps of 0.01 come close enough for the
    // bounds below.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EvaluateEase(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.09f);
    EXPECT_LT(peak, 1.11f);
}

TEST(Ease, CurveIsStretchedOverItsLastKeyTime) {
    AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f);
    // Time 0.5 is looked up at 1.0 on this two-second curve. Without the stretching the result
    // would be 0.25.
    EXPECT_NEAR(EvaluateEase(curve, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(curve, 1.0f), 1.0f, 1e-6f);
    // A bump that rises and falls back ends where it started.
    AnimationCurve bump{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    EXPECT_NEAR(EvaluateEase(bump, 0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(bump, 1.0f), 0.0f, 1e-6f);
    // A curve without keys has no last key time to stretch over, so it acts as linear.
    EXPECT_NEAR(EvaluateEase(AnimationCurve(), 0.4f), 0.4f, 1e-6f);
}

}  // namespace
