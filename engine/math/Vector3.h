/*
 * Provides the three-float value type behind positions, directions and axes, with the products and
 * projections that the plane and rotation code builds on. Short formulas are inline and many are
 * constexpr; SlerpUnclamped is defined in the .cpp, and the movement, angle and damping helpers
 * forward to the detail code shared with Vector2. Composite operations rest on the basic ones:
 * ProjectOnPlane subtracts Project, and SignedAngle joins Angle with Dot and Cross. Methods work
 * on copies, except the mutating members and the velocity argument of SmoothDamp.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/VectorOps.h"

namespace vuvad {

// Left-handed: +x right, +y up, +z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // z defaults to 0, so a two-argument call makes a point in the xy plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Both directions convert implicitly, as game code mixes the two freely; z is 0 / dropped.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // The loss of z is silent: (1, 2, 3) passed through a Vector2 and back becomes (1, 2, 0).
    constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr float& operator[](int i) {
        // Only a debug check: under NDEBUG an index outside 0..2 ends up at z.
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        const float m = magnitude();
        // Vectors no longer than 1e-5 become zero, not a unit vector. Quaternion::LookRotation and
        // FromToRotation test for that zero to detect a missing direction, so the two must change
        // together.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    // Approximate: closer than 1e-5 counts as the same point.
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }

    // For unit vectors this is the cosine of the angle between them; its sign tells whether they
    // point the same way or apart.
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The formula is handedness-free: Cross(right, up) = forward in this space.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // Swapping the arguments negates the result. Its length is the product of both lengths and
        // the sine of the angle, so parallel or zero inputs give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Taken per component; together with Max it gives the corners of the box around two points.
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Rounding in b - a means t = 1 may miss b by a tiny amount, so don't test for arrival with
    // exact component comparisons.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Takes away twice the part of dir along the normal, which must be unit length: (1, -1, 0) off
    // up gives (1, 1, 0).
    static constexpr Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - 2.0f * Dot(normal, dir) * normal; }

    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        return detail::MoveTowards(current, target, maxDistanceDelta);
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) { return detail::ClampMagnitude(v, maxLength); }
    // Unsigned, in degrees.
    static float Angle(Vector3 from, Vector3 to) { return detail::Angle(from, to); }
    // Positive when the turn is clockwise seen from the tip of `axis`:
    // SignedAngle(forward, right, up) = 90.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        // Just the sign of the dot product counts, so axis need not be unit length. Cross(forward,
        // right) is up, which gives +90 about up and -90 about down.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }

    static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) {
        const float sq = Dot(onNormal, onNormal);
        // A nearly zero onNormal has no direction to project on and would make the division blow
        // up. ProjectOnPlane then returns v unchanged.
        if (sq < kEpsilon) return zero();
        // Dividing by the squared length lets onNormal have other lengths: (3, 4, 0) on (2, 0, 0)
        // has dot 6 and sq 4, giving (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sq);
    }
    // What remains is square to planeNormal: (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0).
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

    // velocity is both input and output, so pass the same variable on each step of one motion.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float maxSpeed, float deltaTime) {
        return detail::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    }
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, kInfinity, deltaTime);
    }

    // Turns the direction along the great circle and blends the lengths (clamped t).
    static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // From (2, 0, 0) to (0, 4, 0), t = 0.5 turns 45 degrees at length 3, about (2.12, 2.12, 0).
    // Very short inputs or nearly equal directions fall back to LerpUnclamped, and t outside 0..1
    // extends both turn and length.
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
};

}  // namespace vuvad
