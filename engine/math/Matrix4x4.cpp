/*
 * Builds transform, view and projection matrices and inverts them. TRS does the rotation work for
 * Rotate and LookAt, and LookAt then inverts the placement it gets. Determinant and Inverse start
 * from the same 2x2 minors, worked out in double and narrowed to float at the end. Results are
 * returned by value and no state is shared.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace vuvad {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = Identity();
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    // The default matrix is all zeros, so the bottom-right 1 must be written too.
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    // The terms assume a unit quaternion; nothing here normalizes it. Each braced group below is a
    // column, so s.x scales the whole image of the x axis, which puts scale before rotation. For
    // 90 degrees about z at unit scale, zz and wz are both 1 and column 0 becomes (0, 1, 0).
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {{(1.0f - (yy + zz)) * s.x, (xy + wz) * s.x, (xz - wy) * s.x, 0.0f},
            {(xy - wz) * s.y, (1.0f - (xx + zz)) * s.y, (yz + wx) * s.y, 0.0f},
            {(xz + wy) * s.z, (yz - wx) * s.z, (1.0f - (xx + yy)) * s.z, 0.0f},
            {p.x, p.y, p.z, 1.0f}};
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    const float depth = zFar - zNear;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With near 1 and far 3 the two terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3
    // / 3 = 1.
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = -2.0f * zFar * zNear / depth;
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Each range maps to -1..1 and w stays 1. Left 0 and right 800 give scale 0.0025 and offset
    // -1. The two bounds of a pair must differ.
    Matrix4x4 r = Identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one()).Inverse();
}

namespace {

// The 2x2 minors of the top two and bottom two rows, shared by the determinant and inverse.
struct Minors {
    // Entries 0 to 5 stand for column pairs 01, 02, 03, 12, 13, 23; s takes rows 0 and 1, c rows 2
    // and 3.
    double s[6], c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&](int r, int c) { return static_cast<double>(a(r, c)); };
    Minors n{};
    n.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return n;
}

// Laplace expansion: each s meets the c of the two other columns, so paired indices add up to 5.
double Det(const Minors& n) {
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

}  // namespace

float Matrix4x4::Determinant() const { return static_cast<float>(Det(ComputeMinors(*this))); }

Matrix4x4 Matrix4x4::Inverse() const {
    const Minors n = ComputeMinors(*this);
    const double det = Det(n);
    // The test uses the double, so a determinant that would narrow to 0 as a float can still be
    // inverted.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    const double k = 1.0 / det;
    auto e = [&](int r, int c) { return static_cast<double>((*this)(r, c)); };
    Matrix4x4 r;
    auto set = [&](int row, int col, double v) { r(row, col) = static_cast<float>(v * k); };
    set(0, 0, e(1, 1) * n.c[5] - e(1, 2) * n.c[4] + e(1, 3) * n.c[3]);
    set(0, 1, -e(0, 1) * n.c[5] + e(0, 2) * n.c[4] - e(0, 3) * n.c[3]);
    set(0, 2, e(3, 1) * n.s[5] - e(3, 2) * n.s[4] + e(3, 3) * n.s[3]);
    set(0, 3, -e(2, 1) * n.s[5] + e(2, 2) * n.s[4] - e(2, 3) * n.s[3]);
    set(1, 0, -e(1, 0) * n.c[5] + e(1, 2) * n.c[2] - e(1, 3) * n.c[1]);
    set(1, 1, e(0, 0) * n.c[5] - e(0, 2) * n.c[2] + e(0, 3) * n.c[1]);
    set(1, 2, -e(3, 0) * n.s[5] + e(3, 2) * n.s[2] - e(3, 3) * n.s[1]);
    set(1, 3, e(2, 0) * n.s[5] - e(2, 2) * n.s[2] + e(2, 3) * n.s[1]);
    set(2, 0, e(1, 0) * n.c[4] - e(1, 1) * n.c[2] + e(1, 3) * n.c[0]);
    set(2, 1, -e(0, 0) * n.c[4] + e(0, 1) * n.c[2] - e(0, 3) * n.c[0]);
    set(2, 2, e(3, 0) * n.s[4] - e(3, 1) * n.s[2] + e(3, 3) * n.s[0]);
    set(2, 3, -e(2, 0) * n.s[4] + e(2, 1) * n.s[2] - e(2, 3) * n.s[0]);
    set(3, 0, -e(1, 0) * n.c[3] + e(1, 1) * n.c[1] - e(1, 2) * n.c[0]);
    set(3, 1, e(0, 0) * n.c[3] - e(0, 1) * n.c[1] + e(0, 2) * n.c[0]);
    set(3, 2, -e(3, 0) * n.s[3] + e(3, 1) * n.s[1] - e(3, 2) * n.s[0]);
    set(3, 3, e(2, 0) * n.s[3] - e(2, 1) * n.s[1] + e(2, 2) * n.s[0]);
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 h = *this * Vector4(p.x, p.y, p.z, 1.0f);
    // For a Perspective matrix w is the view z, so p must not lie in the camera's own plane.
    const float inv = 1.0f / h.w;
    return {h.x * inv, h.y * inv, h.z * inv};
}

}  // namespace vuvad

