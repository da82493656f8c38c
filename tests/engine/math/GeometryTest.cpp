/*
 * Checks the geometry types against values worked out by hand: matrices, planes and rays, boxes,
 * rectangles and colours. The matrix tests compare products with the same steps done one at a
 * time, and the others mostly probe edges such as touching faces, parallel rays or malformed text.
 * Vector results go through ExpectNear because rotations and divisions round, while values that
 * should come out exactly are compared with equality.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "tests/engine/math/ExpectNear.h"

namespace vuvad {
namespace {

using mathtest::ExpectNear;

TEST(Matrix4x4, TrsMatchesScaleRotateTranslate) {
    const Vector3 pos(1, -2, 3), scale(2, 0.5f, 3);
    const Quaternion rot = Quaternion::Euler(20, 130, -40);
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    const Vector3 p(0.3f, 4, -1);
    // The expected point is built in steps: scale, rotate, then add the position. Uneven scale and
    // a rotation about all three axes make a wrong order show up.
    ExpectNear(m.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scale, p));
    ExpectNear(m.MultiplyPoint(p), pos + rot * Vector3::Scale(scale, p));
    // A direction is scaled and rotated but not moved, so pos is absent.
    ExpectNear(m.MultiplyVector(p), rot * Vector3::Scale(scale, p));
    // Composition order: the right-hand matrix applies first.
    ExpectNear((Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale)).MultiplyPoint3x4(p),
               m.MultiplyPoint3x4(p));
    // Column-major storage: the translation is in elements 12..14.
    EXPECT_FLOAT_EQ(m.data()[12], 1.0f);
    EXPECT_FLOAT_EQ(m.data()[13], -2.0f);
    // Access is (row, column), so (1, 3) is element 3 * 4 + 1 = 13.
    EXPECT_FLOAT_EQ(m(1, 3), -2.0f);
}

TEST(Matrix4x4, InverseAndTranspose) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    // With this row the matrix is no longer affine, so a shortcut that inverts only rotation,
    // scale and translation would fail.
    m(3, 0) = 0.1f;  // a projective row too
    m(3, 3) = 1.5f;
    const Matrix4x4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    // A scale of 0 can't be undone; the inverse of such a matrix is the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::zero());
    EXPECT_FLOAT_EQ(m.Transpose()(0, 3), m(3, 0));
    EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f, 1e-5f);
}

TEST(Matrix4x4, PerspectiveLooksDownPlusZ) {
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 0.5f, 100);
    // MultiplyPoint divides by w, which takes the near plane to z -1 and the far plane to z 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-5f);
    // 45 degrees up at the top edge; x is squeezed by the aspect.
    ExpectNear(p.MultiplyPoint({0, 10, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z});
    // At depth 10 a 90 degree view reaches 10 up and, with aspect 2, 20 sideways, so x 20 lands on
    // the edge at 1.
    EXPECT_NEAR(p.MultiplyPoint({20, 0, 10}).x, 1.0f, 1e-5f);
    // Things behind the camera get a negative w.
    EXPECT_LT((p * Vector4(0, 0, -1, 1)).w, 0.0f);
}

TEST(Matrix4x4, LookAtMovesTheTargetOntoPlusZ) {
    const Matrix4x4 view = Matrix4x4::LookAt({5, 5, 5}, {0, 0, 0});
    // The target is sqrt(25 + 25 + 25) from the eye, straight ahead.
    ExpectNear(view.MultiplyPoint3x4({0, 0, 0}), {0, 0, std::sqrt(75.0f)});
    // World up gets no sideways part, so the view has no roll.
    EXPECT_NEAR(view.MultiplyVector(Vector3::up()).x, 0.0f, 1e-5f);
}

TEST(Plane, RaycastAheadBehindAndParallel) {
    // The plane lies at y 1, so a ray from y 5 straight down meets it after 4. Distances are in
    // world units whatever the length of the direction given: (0,-2,0) still gives 4, and the
    // diagonal gives 4 * sqrt(2).
    const Plane ground(Vector3::up(), Vector3(0, 1, 0));
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {Ray({0, 5, 0}, {0, -2, 0}), true, 4},
        {Ray({0, 5, 0}, {0, 1, 0}), false, -4},
        {Ray({3, 5, 0}, {1, -1, 0}), true, 4 * std::sqrt(2.0f)},
        {Ray({0, 5, 0}, {1, 0, 0}), false, 0},
        {Ray({0, -3, 0}, {0, 1, 0}), true, 4},
    };
    for (const Case& c : cases) {
        // A start value no case expects shows that Raycast writes enter on a miss too: negative
        // when the plane is behind, 0 when parallel.
        float enter = -99;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
    }
    EXPECT_NEAR(ground.GetDistanceToPoint({7, 3, 7}), 2.0f, 1e-6f);
    // The ray normalises its direction, so 2 along (0,0,5) adds 2 to z, not 10.
    ExpectNear(Ray({1, 1, 1}, {0, 0, 5}).GetPoint(2), {1, 1, 3});
}

TEST(Bounds, ContainsIntersectsEncapsulates) {
    // The second argument is the full size, so the box reaches 1, 2 and 3 from its centre.
    Bounds b({0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
    EXPECT_TRUE(b.Contains({1, 2, 3}));  // faces are inside
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // This box spans x 1 to 3 and shares the face at x 1. Moved to 2.1 it starts at 1.1 and no
    // longer meets b.
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
    EXPECT_FALSE(b.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_EQ(b.max(), Vector3(5, 2, 3));
    EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
    // A box is taken in with its extent: -10 less half of 1 is -10.5.
    b.Encapsulate(Bounds({0, -10, 0}, {1, 1, 1}));
    EXPECT_EQ(b.min().y, -10.5f);
    float d = -1;
    EXPECT_TRUE(Bounds({0, 0, 10}, {2, 2, 2}).IntersectRay(Ray({0, 0, 0}, {0, 0, 1}), d));
    // The box spans z 9 to 11, and the distance is to the face where the ray enters.
    EXPECT_FLOAT_EQ(d, 9.0f);
    EXPECT_FALSE(Bounds({0, 0, -10}, {2, 2, 2}).IntersectRay(Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Bounds({5, 0, 10}, {2, 2, 2}).IntersectRay(Ray({0, 0, 0}, {0, 0, 1})));
}

TEST(Rect, ContainsIsHalfOpen) {
    // Covers x 10 to 110 and y 20 to 70, with the low edges inside and the high edges outside.
    const Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({109.9f, 69.9f}));
    EXPECT_FALSE(r.Contains({110, 30}));
    EXPECT_FALSE(r.Contains({50, 70}));
    // Negative sizes cover the same area from the opposite corner. Contains finds points in it
    // only when the second argument is true.
    const Rect flipped(110, 70, -100, -50);
    EXPECT_FALSE(flipped.Contains({50, 30}));
    EXPECT_TRUE(flipped.Contains({50, 30}, true));
    EXPECT_EQ(r.center(), Vector2(60, 45));
    EXPECT_TRUE(r.Overlaps(Rect(100, 60, 20, 20)));
    // Sharing an edge is not an overlap here, unlike Bounds, where touching counts.
    EXPECT_FALSE(r.Overlaps(Rect(110, 20, 5, 5)));
}

// Short forms double each digit, so "F80" means FF 88 00 and 0x88 is 136. With four or eight
// digits the last part is alpha. The '#' is required and five digits are refused.
TEST(Color, FromHexAndBack) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    } cases[] = {
        {"#FF8000", Color(1, 128 / 255.0f, 0, 1)},
        {"#ff800040", Color(1, 128 / 255.0f, 0, 64 / 255.0f)},
        {"#F80", Color(1, 136 / 255.0f, 0, 1)},
        {"#0000", Color(0, 0, 0, 0)},
        {"FF8000", std::nullopt},
        {"#FF80", Color(1, 1, 136 / 255.0f, 0)},
        {"#FF800", std::nullopt},
        {"#GG8000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = Color::FromHex(c.text);
        // Stops on a mismatch, so neither optional is read while empty.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_TRUE(*got == *c.expected) << c.text;
        }
    }
    EXPECT_EQ(Color(1, 0.5f, 0).ToHexRGB(), "FF8000");
    EXPECT_EQ(Color(1, 0.5f, 0, 0.25f).ToHexRGBA(), "FF800040");
    EXPECT_EQ(Color().a, 1.0f);
    EXPECT_TRUE(Color::Lerp(Color::black(), Color::white(), 2.0f) == Color::white());
}

}  // namespace
}  // namespace vuvad
