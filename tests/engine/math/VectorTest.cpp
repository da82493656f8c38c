/*
 * Checks vector geometry against values worked out by hand, then the spring-like SmoothDamp in its
 * scalar and vector forms. Vector == allows a small difference, so EXPECT_EQ on whole vectors is a
 * near comparison, and tests that need an exact landing compare components. SmoothDamp keeps no
 * state of its own: the caller holds the velocity and passes the same variable to each call, which
 * the loops here depend on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace vuvad {
namespace {

// The cut-off lies between lengths 9e-6 and 2e-5. Below it the result is the zero vector instead
// of a direction made from rounding noise.
TEST(Vector, NormalizeTreatsTinyVectorsAsZero) {
    EXPECT_EQ(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3(2e-5f, 0, 0).normalized().x, 1.0f);
    EXPECT_EQ(Vector2(0, 9e-6f).normalized(), Vector2::zero());
    EXPECT_EQ(Vector4(0, 0, 0, 5).normalized(), Vector4(0, 0, 0, 1));
    Vector3 v(0, -7, 0);
    v.Normalize();
    EXPECT_EQ(v, Vector3::down());
}

// A gap of 0.000009 counts as equal and 0.00002 does not. Near 3 a float can tell apart steps of
// about 0.0000002, so these really are different stored values.
TEST(Vector, EqualityIsWithinOneHundredThousandth) {
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.00002f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.00002f));
    EXPECT_TRUE(Vector2(5, 5) == Vector2(5.000005f, 5));
}

TEST(Vector, Vector2AndVector3Convert) {
    // Copy initialisation compiles only while the conversion is implicit. Going up adds z = 0, and
    // going down drops z.
    const Vector3 v = Vector2(1, 2);
    EXPECT_EQ(v, Vector3(1, 2, 0));
    const Vector2 w = Vector3(4, 5, 6);
    EXPECT_EQ(w, Vector2(4, 5));
}

TEST(Vector, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    // Turning from forward to right about up is positive. In 2D the positive direction is from
    // right towards up.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f);
}

TEST(Vector, AnglesProjectionsAndClamp) {
    EXPECT_NEAR(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 1, 0)), 45.0f, 1e-4f);
    // The zero vector has no direction, and the answer is 0 rather than NaN.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    // Rounding can push the cosine of opposite vectors just past -1, where acos gives NaN; this
    // would catch a missing clamp.
    EXPECT_NEAR(Vector3::Angle(Vector3(1, 1, 1), Vector3(-1, -1, -1)), 180.0f, 1e-3f);
    // The length of the second vector must cancel out: the dot is 8, divided by the squared length
    // 4 gives 2, and 2 * (0, 2, 0) is (0, 4, 0).
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up()), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 30, 40), 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0));
}

TEST(Vector, LerpClampsAndLerpUnclampedDoesNot) {
    const Vector3 a(0, 0, 0), b(10, -10, 2);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, -2.5f, 0.5f));
    EXPECT_EQ(Vector3::Lerp(a, b, 3.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, -20, 4));
}

TEST(Vector, SlerpTurnsAndBlendsLength) {
    // Direction and length blend separately, so the middle has length 3. A straight blend would
    // give (1, 0, 2), whose length is only about 2.24.
    const Vector3 mid = Vector3::Slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 0.5f);
    EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3(1, 0, 1)), 0.0f, 1e-2f);
    // Opposite directions still turn through a half circle.
    const Vector3 half = Vector3::Slerp(Vector3::forward(), Vector3::back(), 0.5f);
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
    // Opposite vectors do not define a plane to turn in, so any direction at right angles is
    // accepted halfway.
    EXPECT_NEAR(Vector3::Dot(half, Vector3::forward()), 0.0f, 1e-5f);
    EXPECT_EQ(Vector3::Slerp(Vector3::forward(), Vector3::back(), 1.0f), Vector3::back());
}

TEST(Vector, MoveTowardsNeverOvershoots) {
    struct Case {
        Vector3 from, to;
        float step;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3}, {{1, 2, 3}, {1, 2, 3}, 1}, {{0, 0, 0}, {0, 0.5f, 0}, 3}, {{5, 5, 5}, {-5, 0, 2}, 0.7f},
    };
    for (const Case& c : cases) {
        Vector3 p = c.from;
        float last = Vector3::Distance(p, c.to);
        // The cap only stops a broken step from looping for ever; the longest case covers about
        // 11.6 units at 0.7 a step and needs 17 rounds.
        for (int i = 0; i < 100 && p != c.to; ++i) {
            p = Vector3::MoveTowards(p, c.to, c.step);
            const float d = Vector3::Distance(p, c.to);
            EXPECT_LE(d, last);
            // The last step covers just what is left: a distance of 10 in steps of 3 goes 3, 3, 3,
            // 1.
            EXPECT_NEAR(last - d, std::min(c.step, last), 1e-4f);
            last = d;
        }
        // Vector == would also accept a near miss, hence the comparison of single components.
        EXPECT_EQ(p.x, c.to.x);  // lands exactly
        EXPECT_EQ(p.y, c.to.y);
        EXPECT_EQ(p.z, c.to.z);
    }
    // A negative step backs away.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3::right(), -1.0f), Vector3::left());
}

TEST(SmoothDamp, ConvergesWithoutOvershoot) {
    for (float smoothTime : {0.05f, 0.3f, 1.0f}) {
        // The frame times go up to ten times the shortest smoothing time, where a simple spring
        // step would jump past the target.
        for (float dt : {1.0f / 60.0f, 0.1f, 0.5f}) {
            float x = 0.0f, v = 0.0f;
            for (int i = 0; i < 2000; ++i) {
                x = Mathf::SmoothDamp(x, 10.0f, v, smoothTime, kInfinity, dt);
                ASSERT_LE(x, 10.0f) << "smoothTime " << smoothTime << " dt " << dt;
            }
            EXPECT_NEAR(x, 10.0f, 1e-3f);
        }
    }
}

TEST(SmoothDamp, MaxSpeedLimitsTheStep) {
    float x = 0.0f, v = 0.0f;
    const float dt = 0.02f, maxSpeed = 2.0f;
    for (int i = 0; i < 50; ++i) {
        const float before = x;
        x = Mathf::SmoothDamp(x, 1000.0f, v, 0.5f, maxSpeed, dt);
        // At speed 2 a frame of 0.02 allows 0.04 units; the small factor leaves room for float
        // rounding.
        EXPECT_LE(x - before, maxSpeed * dt * 1.0001f);
    }
    // Fifty frames make one second, so 2 units is the ceiling, and the gap down to 1.5 allows for
    // speeding up from rest.
    EXPECT_GT(x, 1.5f);  // it does move at about that speed
}

TEST(SmoothDamp, VelocityIsCarriedBetweenCalls) {
    float xa = 0.0f, va = 0.0f;
    xa = Mathf::SmoothDamp(xa, 5.0f, va, 0.3f, kInfinity, 0.02f);
    EXPECT_GT(va, 0.0f);
    // Same position, but one caller forgot its velocity: it must lag behind.
    float vb = 0.0f;
    const float withVelocity = Mathf::SmoothDamp(xa, 5.0f, va, 0.3f, kInfinity, 0.02f);
    const float withoutVelocity = Mathf::SmoothDamp(xa, 5.0f, vb, 0.3f, kInfinity, 0.02f);
    EXPECT_GT(withVelocity, withoutVelocity);
}

TEST(SmoothDamp, LandingOnTheTargetStopsAndZeroFrameTimeIsSafe) {
    float v = 50.0f;
    // From 0.01 short of the target, a speed of 50 over a whole second would shoot far past it.
    // The result must be the exact target with the velocity cleared, or the next call would carry
    // on moving.
    EXPECT_EQ(Mathf::SmoothDamp(9.99f, 10.0f, v, 0.1f, kInfinity, 1.0f), 10.0f);
    EXPECT_EQ(v, 0.0f);
    float w = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, w, 0.1f, kInfinity, 0.0f), 10.0f);
    // Deriving the velocity as distance over a zero frame time would be 0 / 0, which is NaN and
    // would spoil later calls.
    EXPECT_FALSE(std::isnan(w));
    Vector3 vel;
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::one(), Vector3::one(), vel, 0.1f, 0.0f), Vector3::one());
    EXPECT_FALSE(std::isnan(vel.x));
}

TEST(SmoothDamp, VectorFormFollowsTheScalarAlongALine) {
    // Along one axis the vector spring must match the scalar one.
    Vector3 p, vel;
    // These zeros match the starting p and vel, so the comparison relies on a default Vector3
    // being zero.
    float x = 0.0f, v = 0.0f;
    for (int i = 0; i < 30; ++i) {
        p = Vector3::SmoothDamp(p, Vector3(0, 0, 8), vel, 0.4f, 5.0f, 0.05f);
        x = Mathf::SmoothDamp(x, 8.0f, v, 0.4f, 5.0f, 0.05f);
        EXPECT_NEAR(p.z, x, 1e-4f);
        EXPECT_NEAR(vel.z, v, 1e-4f);
    }
    // The speed limit applies to the length of the motion, not to each axis on its own.
    Vector3 q, qv;
    float step = 0.0f;
    for (int i = 0; i < 200; ++i) {
        const Vector3 before = q;
        q = Vector3::SmoothDamp(q, Vector3(1000, 1000, 0), qv, 0.5f, 1.0f, 0.1f);
        step = Vector3::Distance(before, q);
        // At speed 1 a frame of 0.1 allows 0.1 units along the diagonal. Limiting each axis
        // separately would let through about 0.141.
        EXPECT_LE(step, 0.1f * 1.001f);
    }
    // This looks at the final step only, when the motion is up to speed and still far from the
    // target.
    EXPECT_GT(step, 0.09f);
}

}  // namespace
}  // namespace vuvad
