/*
 * Converts rotations between Euler degrees, axis and angle, direction vectors and quaternions, and
 * measures and blends them. LookRotation builds three square axes for FromBasis, or hands over to
 * FromToRotation when up gives no usable side axis. RotateTowards measures with Angle and then
 * calls SlerpUnclamped, which passes nearly equal inputs to LerpUnclamped. No state is shared, so
 * calls may come in any order. Angle and the blends treat their inputs as unit length, while
 * eulerAngles, ToAngleAxis and Inverse allow for other lengths.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace vuvad {

namespace {

// Degrees wrapped into [0, 360); a tiny negative must not round up to 360.
float WrapDegrees(double deg) {
    // fmod keeps the sign of its input: -390 gives -30, and the next step lifts that to 330.
    double d = std::fmod(deg, 360.0);
    // Adding 0 also turns -0 into 0.
    d += d < 0.0 ? 360.0 : 0.0;
    // Narrowing can round up: 359.9999999999 as a double becomes 360.0f, which the return folds to
    // 0.
    float f = static_cast<float>(d);
    return f >= 360.0f ? 0.0f : f;
}

// Rotation matrix (rows) to quaternion; the columns are the rotated right, up and forward.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 fwd) {
    const float m00 = right.x, m01 = up.x, m02 = fwd.x;
    const float m10 = right.y, m11 = up.y, m12 = fwd.y;
    const float m20 = right.z, m21 = up.z, m22 = fwd.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // For a pure rotation the trace is 4w² - 1, so this branch means |w| > 0.5 and s = 4w. No turn
    // at all has trace 3, s = 4 and w = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // With |w| at most 0.5, the largest diagonal entry marks the largest of x, y and z. That
        // one is at least 0.5 in size, so s is about 2 or more and the divisions stay accurate.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // A quaternion holds the sine and cosine of half the turn: Euler(0, 90, 0) gives about (0,
    // 0.707, 0, 0.707).
    const float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz multiplied out.
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
    const double qx = x, qy = y, qz = z, qw = w;
    // Scaling by the squared length makes a non-unit quaternion read the same as its normalised
    // form; a zero one has no rotation to read.
    const double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0.0) return Vector3::zero();
    const double s = 2.0 / n;
    const double m00 = 1.0 - s * (qy * qy + qz * qz), m01 = s * (qx * qy - qw * qz), m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz), m11 = 1.0 - s * (qx * qx + qz * qz), m12 = s * (qy * qz - qw * qx);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);
    constexpr double kRad2DegD = 57.29577951308232;
    // m12 = -sin(x); the other two entries of that row and column scale with cos(x).
    const double cosX = std::hypot(m10, m11);
    // cosX is never negative, so ex lies within -90..90 before wrapping, and a pitch of -30 reads
    // as 330.
    const double ex = std::atan2(-m12, cosX);
    double ey, ez;
    if (cosX > 1.5e-3) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down only y - z (or y + z) is defined; give it all to y.
        ez = 0.0;
        // Euler(90, 50, 20) reads back as (90, 30, 0), and Euler(-90, 50, 20) as (270, 70, 0).
        ey = m12 < 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    }
    return {WrapDegrees(ex * kRad2DegD), WrapDegrees(ey * kRad2DegD), WrapDegrees(ez * kRad2DegD)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const float len = axis.magnitude();
    if (len < 1e-12f) return Identity();
    const float h = degrees * kDeg2Rad * 0.5f;
    // Dividing the sine by the length normalises the axis in the same step, so callers may pass an
    // axis of another length.
    const Vector3 a = axis * (std::sin(h) / len);
    return {a.x, a.y, a.z, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = Normalize(*this);
    // Rounding can leave w just past 1, where acos would give NaN.
    const float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    // The range is 0 to 360, not the shorter way round: w = -0.7071 reads as about 270.
    degrees = 2.0f * std::acos(cw) * kRad2Deg;
    const float s = std::sqrt(1.0f - cw * cw);
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // The cross product vanishes when up is zero or parallel to f, leaving no side axis to build
    // on.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    r.Normalize();
    // The up axis is rebuilt from f and r, so a leaning `up` still gives square axes.
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return Identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite vectors must leave here: their cross product is zero and s below would be close to
    // zero.
    if (d <= -1.0f + 1e-6f) {
        // Half a turn about any axis square to `from`.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // s is twice the cosine of half the angle. For a right angle d = 0 and s = 1.414, so the
    // vector part has length 0.707 and w is 0.707.
    const float s = std::sqrt((1.0f + d) * 2.0f);
    return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return q;
    // Dividing by the squared length, not the length, makes q * Inverse(q) the identity for
    // non-unit q too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as one rotation; the cap keeps acos in its domain.
    const float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    // The root of the smallest non-zero float is near 4e-23, so this catches a dot product that
    // came out as exactly zero.
    if (m < 1e-30f) return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Negating b keeps its rotation but picks the shorter arc. At t = 1 the result may therefore
    // be -b.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float c = Dot(a, b);
    if (c < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    // Nearly the same rotation: sin(theta) is too small to divide by.
    if (c > 0.9995f) return LerpUnclamped(a, b, t);
    // theta is half the angle between the rotations. For a 90 degree gap theta is 45 degrees, and
    // t = 0.5 weighs both ends by 0.541.
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Angle reports 0 for gaps under about 0.16 degrees, so this both snaps to the target and
    // avoids dividing by zero.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and maxDegrees = 30, t is 1/3. A negative maxDegrees gives a negative
    // t and turns away from `to`.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

}  // namespace vuvad
