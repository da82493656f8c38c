#include "engine/math/Random.h"

#include <cmath>

namespace vuvad {

void Random::Reset(int seed) {
    // Each word from the previous by the multiplier of the Mersenne Twister's seeding;
    // the four can never all be zero, which would lock xorshift at zero.
    constexpr std::uint32_t kMul = 1812433253u;
    state_.x = static_cast<std::uint32_t>(seed);
    state_.y = state_.x * kMul + 1u;
    state_.z = state_.y * kMul + 1u;
    state_.w = state_.z * kMul + 1u;
}

void Random::SetState(State s) {
    if (s.x == 0 && s.y == 0 && s.z == 0 && s.w == 0) s.w = 1u;
    state_ = s;
}

std::uint32_t Random::NextUInt() {
    std::uint32_t t = state_.x ^ (state_.x << 11);
    state_.x = state_.y;
    state_.y = state_.z;
    state_.z = state_.w;
    state_.w = state_.w ^ (state_.w >> 19) ^ t ^ (t >> 8);
    return state_.w;
}

int Random::NextInt(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps the 32 random bits onto the span without a division.
    const std::uint64_t offset = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

float Random::NextValue() {
    // 23 bits over 2^23 - 1 so that both 0 and 1 come out.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::NextFloat(float min, float max) {
    const float t = NextValue();
    // Weighted form so t = 1 gives max exactly; the clamp covers rounding in between.
    const float v = max * t + min * (1.0f - t);
    return min <= max ? Mathf::Clamp(v, min, max) : Mathf::Clamp(v, max, min);
}

Vector3 Random::NextInsideUnitSphere() {
    for (;;) {
        const Vector3 p(NextFloat(-1.0f, 1.0f), NextFloat(-1.0f, 1.0f), NextFloat(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::NextOnUnitSphere() {
    for (;;) {
        const Vector3 p(NextFloat(-1.0f, 1.0f), NextFloat(-1.0f, 1.0f), NextFloat(-1.0f, 1.0f));
        const float sq = p.sqrMagnitude();
        // Too close to the centre gives a poorly defined direction.
        if (sq <= 1.0f && sq > 1e-6f) return p / std::sqrt(sq);
    }
}

Vector2 Random::NextInsideUnitCircle() {
    for (;;) {
        const Vector2 p(NextFloat(-1.0f, 1.0f), NextFloat(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Quaternion Random::NextRotation() {
    // Three uniform numbers to a uniform unit quaternion.
    const float u1 = NextValue(), u2 = NextValue() * 2.0f * kPi, u3 = NextValue() * 2.0f * kPi;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

Random& Random::Default() {
    static Random instance(0);
    return instance;
}

}  // namespace vuvad
