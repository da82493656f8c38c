/*
 * Evaluates keyframed curves and edits their keys. The methods share one vector sorted by time:
 * SetKeys sorts it, AddKey inserts in place, MoveKey goes through AddKey, and Evaluate needs that
 * order for its binary search.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace vuvad {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope below, so the curve becomes a single key with
    // the end value.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
    // This Keyframe constructor leaves both tangents at 0, which makes the ends flat.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, value)});
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // The negated test also sends NaN to the first key.
    if (!(t > first.time)) return first.value;
    if (t >= last.time) return last.value;
    // First key after t; t lies strictly inside [a.time, b.time).
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float v, const Keyframe& k) { return v < k.time; });
    // The two early returns guarantee a key on each side of t, and b.time > t >= a.time keeps dt
    // above zero.
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    // A step holds the left value until b.time; an infinite slope would also spoil the sum below.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite weights. Tangents are per unit of time while s runs from 0 to 1, hence the factor
    // dt. At s = 0.5 the values weigh 0.5 each and the tangents 0.125 and -0.125.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                     [](const Keyframe& k, float v) { return k.time < v; });
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto index = it - keys_.begin();
    keys_.insert(it, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
    assert(index >= 0 && index < length());
    keys_.erase(keys_.begin() + index);
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    assert(index >= 0 && index < length());
    const Keyframe old = keys_[static_cast<std::size_t>(index)];
    // Taken out first, so the key does not collide with itself when its time stays the same.
    RemoveKey(index);
    const int at = AddKey(key);
    if (at < 0) AddKey(old);
    return at;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

}  // namespace vuvad
