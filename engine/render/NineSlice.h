#pragma once
#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"

namespace vuvad {

// One piece of a sliced picture: where it is drawn and which part of the texture it shows.
struct SlicePiece {
    Rect rect;
    Rect uv;
};

struct SlicedPieces {
    std::array<SlicePiece, 9> pieces;
    int count = 0;
};

// Cuts `rect` into the nine pieces of a sliced picture: the corners keep the border's size, the
// edges stretch along their side and the centre both ways. Borders are (left, bottom, right, top)
// in `rect`'s units and in uv units of `uv`. When two opposite borders are wider than the rect
// they shrink in proportion, so the corners meet and nothing folds over. Empty pieces are left out.
SlicedPieces SliceNine(const Rect& rect, Vector4 border, const Rect& uv, Vector4 uvBorder);

}  // namespace vuvad
