/*
 * Checks quaternion rotations by comparing them with results reached another way, such as
 * axis-angle products, turned unit vectors or angles worked out by hand. Angles are in degrees and
 * the axes are left-handed. Rotations are mostly compared by the angle between them, because q and
 * -q turn a vector identically while operator== tells them apart. Where EXPECT_EQ is used on
 * quaternions, the sign has to match as well.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/ExpectNear.h"

namespace vuvad {
namespace {

using mathtest::ExpectNear;

// The same rotation (q and -q both count).
void ExpectSameRotation(Quaternion a, Quaternion b, float tolDeg = 0.01f) {
    // A NaN angle fails this check too, since NaN is not less than the tolerance.
    EXPECT_LT(Quaternion::Angle(a, b), tolDeg) << "(" << a.x << " " << a.y << " " << a.z << " " << a.w << ") vs ("
                                               << b.x << " " << b.y << " " << b.z << " " << b.w << ")";
}

// In a product the rightmost factor acts first, so the z turn is applied before x and y. Changing
// the order of the factors would give a different rotation for these mixed angles.
TEST(Quaternion, EulerAppliesZThenXThenY) {
    const Vector3 angles[] = {{30, 40, 50}, {-70, 10, 200}, {90, 45, 0}, {10, -120, 75}};
    for (Vector3 e : angles) {
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward());
        ExpectSameRotation(Quaternion::Euler(e), composed);
    }
}

// Yaw of 90 sends forward to right and right to back, so (1, 2, 3) becomes (3, 2, -1): the old z
// lands in x, and the old x lands in z with its sign flipped.
TEST(Quaternion, PositiveAnglesTurnTheLeftHandedWay) {
    struct Case {
        Vector3 euler, v, expected;
    } cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw right
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        {{0, 90, 0}, Vector3(1, 2, 3), Vector3(3, 2, -1)},
    };
    for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.v, c.expected);
}

// Many angle triples describe one rotation, so this fixes which triple is returned. Pitch 100
// reads as 80 with y and z both turned by 180. At pitch 90, y 30 and z 40 leave 30 - 40 = -10,
// returned as 350; at pitch -90 they add up to 70.
TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 40, 50}, {30, 40, 50}},
        {{-30, -40, -50}, {330, 320, 310}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // past the pole reads as the equivalent angles
        {{89, 20, 30}, {89, 20, 30}},
        // Straight up or down only y - z (or y + z) is defined: it all goes into y.
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
        {{90, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // The range needs its own check, because the tolerance below would accept 360 where
        // 359.999 is expected.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        ExpectNear(e, c.out, 2e-3f);
        // Whatever triple comes back, it must rebuild the rotation it was read from.
        ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
    }
}

TEST(Quaternion, EulerAnglesNeverPrintMinusZero) {
    const Vector3 e = Quaternion::LookRotation(Vector3(1, 0, 1)).eulerAngles();
    // -0 compares equal to 0, so only the sign bit can reveal it.
    EXPECT_FALSE(std::signbit(e.x));
    EXPECT_FALSE(std::signbit(e.z));
    EXPECT_NEAR(e.y, 45.0f, 1e-4f);
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
    const Vector3 dirs[] = {{1, 0, 1}, {0, 0, -1}, {-3, 2, 0.5f}, {0.2f, -5, 1}};
    for (Vector3 d : dirs) {
        const Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized());
        // Up stays in the plane of world up and forward, on the upper side.
        const Vector3 up = q * Vector3::up();
        // The cross product of world up and the direction is the level axis pointing right. A zero
        // dot with it means the rotation has no roll.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::up(), d).normalized()), 0.0f, 1e-5f);
        // Without this an upside-down result would pass the roll check as well.
        EXPECT_GT(up.y, 0.0f);
        // Right is right-hand of forward seen from above.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::Cross(Vector3::up(), d).normalized()), 1.0f, 1e-5f);
    }
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
}

// With a zero direction there is nothing to face, so the result is the identity. When up and
// forward are parallel the roll is undefined, so only the forward direction is checked.
TEST(Quaternion, LookRotationDegenerateInputs) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::Identity());
    // Up parallel to forward still gives a rotation that points forward.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
    ExpectNear(Quaternion::LookRotation(Vector3::down(), Vector3::down()) * Vector3::forward(), Vector3::down());
}

// Lengths do not matter: (0, 0, 2) to (3, 0, 0) is a plain quarter turn. For opposite vectors the
// cross product is zero and many axes are equally valid, so the test checks where the vector lands
// and not which axis was picked.
TEST(Quaternion, FromToRotationIncludingOpposite) {
    struct Case {
        Vector3 from, to;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {3, 0, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}},
        {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}}, {{1, 1, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // The dot of q with itself is its squared length, which has to stay 1 for q to be a pure
        // rotation.
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
        ExpectNear(q * c.from.normalized(), c.to.normalized());
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::Identity());
}

TEST(Quaternion, AngleAxisInverseAndAngle) {
    // The axis is deliberately not of unit length; unless it is normalised, the angle would not
    // come out as 70.
    const Quaternion q = Quaternion::AngleAxis(70, Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 70.0f, 1e-3f);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::Identity());
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(4, -5, 6)), Vector3(4, -5, 6));
    EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::Identity());

    float deg;
    Vector3 axis;
    q.ToAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 70.0f, 1e-3f);
    // The axis comes back normalised, not as it was passed in.
    ExpectNear(axis, Vector3(1, 2, 3).normalized());
}

TEST(Quaternion, EqualityIsByDotAndSignSensitive) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // Half the turn goes into the dot product: 0.05 degrees gives about 0.9999999, which counts as
    // equal, while a whole degree gives about 0.99996 and does not.
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.05f));
    EXPECT_FALSE(q == Quaternion::Euler(10, 20, 31));
    // The same rotation written with the opposite sign does not compare equal.
    EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_FLOAT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f);
}

TEST(Quaternion, BlendsHitTheEndsAndTheMiddle) {
    // The two yaws are 120 degrees apart, so the middle is 70 and a quarter of the way is 40.
    const Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 130, 0);
    using Blend = Quaternion (*)(Quaternion, Quaternion, float);
    // Both blends share a signature, so function pointers run them through the same checks.
    for (Blend blend : {Blend(&Quaternion::Slerp), Blend(&Quaternion::Lerp)}) {
        ExpectSameRotation(blend(a, b, 0.0f), a);
        ExpectSameRotation(blend(a, b, 1.0f), b);
        ExpectSameRotation(blend(a, b, -1.0f), a);  // clamped
        ExpectSameRotation(blend(a, b, 2.0f), b);
        ExpectSameRotation(blend(a, b, 0.5f), Quaternion::Euler(0, 70, 0));
        // Shortest way round even when b is written with the other sign.
        ExpectSameRotation(blend(a, Quaternion(-b.x, -b.y, -b.z, -b.w), 0.5f), Quaternion::Euler(0, 70, 0));
        // From 350 to 10 passes through 0, not 180.
        ExpectSameRotation(blend(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                           Quaternion::Identity());
    }
    // Slerp keeps a constant turn rate; normalised lerp does not.
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 40, 0));
    // At a quarter of the way the normalised lerp has turned only about 27.8 of the 120 degrees,
    // so it sits near yaw 37.8 instead of 40.
    EXPECT_GT(Quaternion::Angle(Quaternion::Lerp(a, b, 0.25f), Quaternion::Euler(0, 40, 0)), 0.5f);
    // Going past the end continues the same turn: 10 + 1.5 * 120 = 190.
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 190, 0));
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
    const Quaternion from = Quaternion::Identity(), to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 1e-2f);
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 200), to);
    Quaternion q = from;
    // Four steps of 25 already cover the 90 degrees; the other six must leave the result resting
    // on the target.
    for (int i = 0; i < 10; ++i) q = Quaternion::RotateTowards(q, to, 25);
    ExpectSameRotation(q, to, 1e-3f);
}

}  // namespace
}  // namespace vuvad
