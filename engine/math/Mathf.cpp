#include "engine/math/Mathf.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vuvad::Mathf {

namespace {

// A fixed shuffle of 0..255, built at compile time so every build hashes lattice points alike.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    std::uint32_t s = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const int j = static_cast<int>(s % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<std::uint8_t, 512> out{};
    for (int i = 0; i < 512; ++i) out[i] = p[i & 255];
    return out;
}

constexpr std::array<std::uint8_t, 512> kPerm = MakePermutation();

// Lattice coordinate wrapped to the table size; fmod keeps huge inputs defined.
int Cell(float f) {
    float m = std::fmod(f, 256.0f);
    if (m < 0.0f) m += 256.0f;
    return static_cast<int>(m) & 255;
}

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// One of eight gradients (axes and diagonals) dotted with the offset.
float Grad(int hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const int xi = Cell(fx), yi = Cell(fy);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const int a = kPerm[xi] + yi, b = kPerm[xi + 1] + yi;
    const float n0 = LerpUnclamped(Grad(kPerm[a], dx, dy), Grad(kPerm[b], dx - 1.0f, dy), u);
    const float n1 = LerpUnclamped(Grad(kPerm[a + 1], dx, dy - 1.0f), Grad(kPerm[b + 1], dx - 1.0f, dy - 1.0f), u);
    // The raw value stays within about +-1; callers expect a 0..1 factor.
    return Clamp01(0.5f + 0.5f * LerpUnclamped(n0, n1, v));
}

}  // namespace vuvad::Mathf
