/*
 * Marks grid cells that a convex outline fully contains. CoverHull turns loose points into a
 * counter-clockwise hull, turns each edge into a half-plane test, and checks the corners of the
 * cells in the hull's bounding box. Marks from successive hulls add up until Clear, but a cell
 * that two hulls cover only between them stays unmarked.
 */
#include "engine/render/gl/CoveredCells.h"

#include <algorithm>
#include <cmath>

namespace vuvad::gl {

namespace {

// Positive when o, a, b turn left, negative when they turn right, zero when they lie on one line.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Counter-clockwise, without repeated or collinear points.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    // The chain below needs points from left to right, with ties ordered by y; this also puts
    // duplicates side by side.
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return {};
    std::vector<Vector2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
        h[k++] = p[i];
    }
    // The way back builds the upper side. `lower` stops the popping from eating into the finished
    // lower side.
    for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
        h[k++] = p[i];
    }
    // The second pass ends on the starting point again, so the last entry is dropped. Points all
    // on one line leave fewer than three and count as no hull.
    h.resize(k - 1);
    return h.size() >= 3 ? h : std::vector<Vector2>{};
}

}  // namespace

void CoveredCells::CoverHull(std::vector<Vector2> points, float margin) {
    const std::vector<Vector2> hull = Hull(std::move(points));
    if (hull.empty()) return;
    // Inside every edge: a x + b y <= c, (a, b) the edge's outward normal, c pulled in by the margin.
    struct Edge {
        float a, b, c;
    };
    std::vector<Edge> edges;
    float minX = hull[0].x, maxX = minX, minY = hull[0].y, maxY = minY;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vector2 p = hull[i], q = hull[(i + 1) % hull.size()];
        // For a counter-clockwise hull (dy, -dx) points outward. The edge from (-1, -1) to (1, -1)
        // gives the normal (0, -1) and c = 1 - margin, which means y >= -1 + margin.
        const float a = q.y - p.y, b = p.x - q.x, length = std::sqrt(a * a + b * b);
        if (length <= 0.0f) continue;
        edges.push_back({a / length, b / length, (a * q.x + b * q.y) / length - margin});
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float cellW = 2.0f / static_cast<float>(columns_), cellH = 2.0f / static_cast<float>(rows_);
    // With 4 columns a cell is 0.5 wide, so x = -0.3 falls in column floor(0.7 / 0.5) = 1.
    // Clamping drops what reaches beyond the screen.
    const int c0 = std::max(0, static_cast<int>(std::floor((minX + 1.0f) / cellW)));
    const int c1 = std::min(columns_ - 1, static_cast<int>(std::floor((maxX + 1.0f) / cellW)));
    const int r0 = std::max(0, static_cast<int>(std::floor((minY + 1.0f) / cellH)));
    const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor((maxY + 1.0f) / cellH)));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const float x0 = -1.0f + cellW * static_cast<float>(c), y0 = -1.0f + cellH * static_cast<float>(r);
            const float xs[2] = {x0, x0 + cellW}, ys[2] = {y0, y0 + cellH};
            bool inside = true;
            // The shape is convex, so a cell with all four corners inside lies inside as a whole.
            for (const Edge& e : edges)
                for (float x : xs)
                    for (float y : ys) inside = inside && e.a * x + e.b * y <= e.c;
            if (inside) covered_[static_cast<std::size_t>(r * columns_ + c)] = 1;
        }
}

}  // namespace vuvad::gl
