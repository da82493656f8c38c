/*
 * Turns a time fraction into a value fraction, by a named formula or by an animation curve. Both
 * EvaluateEase overloads clamp the time first, so the helper shapes can rely on 0 to 1. Nothing is
 * stored between calls. TweenSystem::ApplyAt picks one overload per step and hands the result to
 * the tween's driver.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace vuvad {
namespace {

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2.0f - t); }
float InOutQuad(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    float u = 1.0f - t;
    return 1.0f - 2.0f * u * u;
}

// Splits the time into `flashes` equal passes that go 0 -> 1, then 1 -> 0, and so on; each pass
// follows `shape`.
template <class Shape>
float Flashes(float t, float overshoot, Shape shape) {
    int n = static_cast<int>(overshoot);
    if (n < 1) n = 1;
    float scaled = t * static_cast<float>(n);
    // Rounding up puts an exact boundary at the end of the earlier pass: with 2 flashes and t = 1,
    // pass is 2 and u is 1, so the falling pass ends on shape(0). At t = 0 it gives 0, which must
    // be lifted to pass 1.
    int pass = static_cast<int>(std::ceil(scaled));
    if (pass < 1) pass = 1;
    if (pass > n) pass = n;
    float u = Mathf::Clamp01(scaled - static_cast<float>(pass - 1));
    return shape(pass % 2 == 1 ? u : 1.0f - u);
}

// Four parabolas that meet at 1. As k equals d * d, the first reaches 1 at t = 1/d; the last gives
// 0.015625 + 0.984375 = 1 at t = 1.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

}  // namespace

float EvaluateEase(Ease ease, float t, float s) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::InQuad: return InQuad(t);
        case Ease::OutQuad: return OutQuad(t);
        case Ease::InOutQuad: return InOutQuad(t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            float k = s * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
            u -= 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::Flash: return Flashes(t, s, [](float u) { return u; });
        case Ease::InFlash: return Flashes(t, s, InQuad);
        case Ease::OutFlash: return Flashes(t, s, OutQuad);
        case Ease::InOutFlash: return Flashes(t, s, InOutQuad);
        case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

// With a last key at time 2, t = 0.5 reads the curve at 1. An empty curve acts as a linear ease,
// and the result is not clamped.
float EvaluateEase(const AnimationCurve& curve, float t) {
    if (curve.length() == 0) return Mathf::Clamp01(t);
    float end = curve[curve.length() - 1].time;
    return curve.Evaluate(Mathf::Clamp01(t) * (end > 0.0f ? end : 1.0f));
}

}  // namespace vuvad
