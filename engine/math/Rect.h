#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace vuvad {

// An axis-aligned rectangle from its lower corner (x, y) and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Half-open: the lower edges are inside, the upper edges are not, so tiled rects
    // never both claim a point. A negative size contains nothing unless allowInverse.
    constexpr bool Contains(Vector2 p, bool allowInverse = false) const {
        float x0 = x, x1 = x + width, y0 = y, y1 = y + height;
        if (allowInverse) {
            if (x1 < x0) { const float t = x0; x0 = x1; x1 = t; }
            if (y1 < y0) { const float t = y0; y0 = y1; y1 = t; }
        }
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    // Interiors overlap (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

}  // namespace vuvad
