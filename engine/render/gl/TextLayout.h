#pragma once
#include <string_view>
#include <vector>

#include "engine/render/gl/Font.h"

namespace vuvad::gl {

enum class HorizontalAlign { Left, Center, Right };

struct TextStyle {
    float size = 14.0f;         // em size in layout units
    float lineSpacing = 1.0f;   // times the font's line height
    float wrapWidth = 0.0f;     // lines break to fit it; 0 or less: only at '\n'
    HorizontalAlign align = HorizontalAlign::Left;
};

// Glyphs placed by pen position: x from the left of the block, baseline y with the first line's
// baseline at 0 and later lines below it (y up). `font` is the font of the chain that has it.
struct PlacedGlyph {
    const Font* font = nullptr;
    int glyph = 0;
    float x = 0.0f;
    float baseline = 0.0f;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    float width = 0.0f;   // the wrap width, or the widest line without one
    float top = 0.0f;     // the first line's ascent above baseline 0
    float bottom = 0.0f;  // the last line's descent, below 0
    int lineCount = 0;

    float height() const { return top - bottom; }
};

// Breaks at '\n', and to fit the wrap width after spaces or beside CJK characters (a word longer
// than the width breaks where it overflows). Spaces at the end of a line take no width. Characters
// the font lacks come from its fallback chain; line heights are the first font's.
TextBlock LayoutText(const Font& font, std::u32string_view text, const TextStyle& style);

}  // namespace vuvad::gl
