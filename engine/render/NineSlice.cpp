/*
 * Cuts a rectangle and its texture area at four points along each axis, then pairs the cells of
 * both grids by row and column to give up to nine pieces.
 */
#include "engine/render/NineSlice.h"

#include <algorithm>

namespace vuvad {

namespace {

// The three spans along one axis: [start, start + low], the middle, [end - high, end].
struct Cuts {
    float at[4];
};

// Negative borders count as zero. With length 10 and borders 8 and 12, k is 0.5, so they become 4
// and 6 and the two inner cuts meet at start + 4.
Cuts CutAxis(float start, float length, float low, float high) {
    low = std::max(0.0f, low);
    high = std::max(0.0f, high);
    if (low + high > length && low + high > 0.0f) {
        const float k = length / (low + high);
        low *= k;
        high *= k;
    }
    return {{start, start + low, start + length - high, start + length}};
}

}  // namespace

SlicedPieces SliceNine(const Rect& rect, Vector4 border, const Rect& uv, Vector4 uvBorder) {
    const Cuts x = CutAxis(rect.x, rect.width, border.x, border.z);
    const Cuts y = CutAxis(rect.y, rect.height, border.y, border.w);
    const Cuts u = {{uv.x, uv.x + uvBorder.x, uv.x + uv.width - uvBorder.z, uv.x + uv.width}};
    const Cuts v = {{uv.y, uv.y + uvBorder.y, uv.y + uv.height - uvBorder.w, uv.y + uv.height}};
    SlicedPieces out;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect r = Rect::MinMaxRect(x.at[column], y.at[row], x.at[column + 1], y.at[row + 1]);
            // Written as a negation so that NaN sizes are skipped along with zero and negative
            // ones.
            if (!(r.width > 0.0f) || !(r.height > 0.0f)) continue;
            out.pieces[static_cast<std::size_t>(out.count++)] = {
                r, Rect::MinMaxRect(u.at[column], v.at[row], u.at[column + 1], v.at[row + 1])};
        }
    }
    return out;
}

}  // namespace vuvad
