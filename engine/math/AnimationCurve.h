#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace vuvad {

// Tangents are slopes (value per unit time); an infinite tangent makes the segment a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

// Cubic Hermite segments between keys, kept sorted by time. Before the first key and
// after the last the end values hold; an empty curve is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    // A straight line; equal times give a constant.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends (an S shape).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float t) const;

    // Index of the new key, or -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    void RemoveKey(int index);
    // Replaces a key and re-sorts; returns its new index (-1 when the time is taken by another key).
    int MoveKey(int index, Keyframe key);

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Sorted by time; keys sharing a time keep their order (the later one shapes the curve after it).
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace vuvad
