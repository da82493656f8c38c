#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"

namespace vuvad::gl {

// A grid over the screen (normalised device coordinates, -1 to 1 both ways) that remembers which
// cells lie wholly inside some convex outline: what a solid, convex mesh hides, nothing drawn
// behind it needs to fill.
class CoveredCells {
public:
    CoveredCells(int columns, int rows) : columns_(columns), rows_(rows), covered_(static_cast<std::size_t>(columns * rows)) {}

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    void Clear() { std::fill(covered_.begin(), covered_.end(), std::uint8_t{0}); }

    // Marks the cells inside the convex hull of `points`, keeping `margin` (in the same units) from
    // its edges.
    void CoverHull(std::vector<Vector2> points, float margin);
    bool Covered(int column, int row) const { return covered_[static_cast<std::size_t>(row * columns_ + column)] != 0; }

private:
    int columns_, rows_;
    std::vector<std::uint8_t> covered_;
};

}  // namespace vuvad::gl
