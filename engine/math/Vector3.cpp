#include "engine/math/Vector3.h"

#include <cmath>

namespace vuvad {

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float la = a.magnitude(), lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 ua = a / la, ub = b / lb;
    const float d = Mathf::Clamp(Dot(ua, ub), -1.0f, 1.0f);
    const float theta = std::acos(d);
    // The unit direction square to ua in the plane of the turn.
    Vector3 perp = ub - ua * d;
    if (perp.sqrMagnitude() < 1e-12f) {
        if (d > 0.0f) return LerpUnclamped(a, b, t);
        // Opposite directions: any plane through ua will do.
        perp = Cross(ua, up());
        if (perp.sqrMagnitude() < 1e-6f) perp = Cross(ua, right());
    }
    perp.Normalize();
    const float angle = theta * t;
    return (ua * std::cos(angle) + perp * std::sin(angle)) * Mathf::LerpUnclamped(la, lb, t);
}

}  // namespace vuvad
