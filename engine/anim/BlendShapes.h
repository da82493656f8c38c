#pragma once
#include <cstddef>
#include <vector>

#include "engine/math/Mathf.h"

namespace vuvad {

// The blend-shape weights of a skinned mesh, 0 (the base shape) to 100 (fully the target shape).
// Renderers embed one and forward their SetBlendShapeWeight/GetBlendShapeWeight to it.
class BlendShapeWeights {
public:
    // Values outside 0..100 are clamped; an index past the end grows the list (new shapes at 0);
    // a negative index is ignored.
    void SetBlendShapeWeight(int index, float weight) {
        if (index < 0) return;
        auto i = static_cast<std::size_t>(index);
        if (i >= weights_.size()) weights_.resize(i + 1, 0.0f);
        weights_[i] = Mathf::Clamp(weight, 0.0f, 100.0f);
    }
    // 0 for a shape never set.
    float GetBlendShapeWeight(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < weights_.size() ? weights_[static_cast<std::size_t>(index)]
                                                                                : 0.0f;
    }
    int count() const { return static_cast<int>(weights_.size()); }
    // Weights as fractions 0..1, the form a renderer blends with.
    float Fraction(int index) const { return GetBlendShapeWeight(index) / 100.0f; }
    const std::vector<float>& values() const { return weights_; }

private:
    std::vector<float> weights_;
};

}  // namespace vuvad
