#pragma once

// Operations shared by Vector2, Vector3 and Vector4, written once over any of them.

#include <cmath>

#include "engine/math/Mathf.h"

namespace vuvad::detail {

template <class V>
V MoveTowards(V current, V target, float maxDistanceDelta) {
    const V d = target - current;
    const float sq = d.sqrMagnitude();
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

template <class V>
V ClampMagnitude(V v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

// Unsigned angle in degrees, 0 when either vector is (nearly) zero.
template <class V>
float Angle(V from, V to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(V::Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// The scalar spring applied to the whole vector: the step is limited by length, and the
// overshoot test is whether the result went past the target along the approach direction.
template <class V>
V SmoothDamp(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V goal = target;
    const V change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;
    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    V output = target + (change + temp) * k;
    if (V::Dot(goal - current, output - goal) > 0.0f) {
        output = goal;
        velocity = V();
    }
    return output;
}

}  // namespace vuvad::detail
