/*
 * Turns a string into positioned glyphs in two passes. The first walks the characters, finds a
 * font and glyph for each and gathers them into lines, breaking at newlines and, when a wrap width
 * is set, where the next character would overflow. The second measures the lines, sets the block's
 * size and places the glyphs by alignment. Kerning is folded into the left glyph's advance during
 * the first pass, so measuring and placing only need to add up advances.
 */
#include "engine/render/gl/TextLayout.h"

#include <algorithm>

namespace vuvad::gl {

namespace {

struct Item {
    char32_t codepoint;
    const Font* font;
    int glyph;
    float advance;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }

// Ideographs, kana, hangul and full-width forms: a line may break on either side of them.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool BreakAllowedBefore(const std::vector<Item>& line, std::size_t i) {
    if (i == 0 || i >= line.size()) return false;
    return IsSpace(line[i - 1].codepoint) || IsWide(line[i].codepoint) || IsWide(line[i - 1].codepoint);
}

// The pen position after the last character that is not a space. Advances 5, 3 (space), 5, 3
// (space) give 13: the inner space counts, the trailing one does not.
float InkWidth(const std::vector<Item>& line) {
    float x = 0.0f, ink = 0.0f;
    for (const Item& it : line) {
        x += it.advance;
        if (!IsSpace(it.codepoint)) ink = x;
    }
    return ink;
}

}  // namespace

TextBlock LayoutText(const Font& font, std::u32string_view text, const TextStyle& style) {
    TextBlock block;
    const float size = style.size;
    const float lineHeight = font.LineHeight(size) * style.lineSpacing;
    const bool wrap = style.wrapWidth > 0.0f;

    std::vector<std::vector<Item>> lines;
    std::vector<Item> line;
    float penX = 0.0f;
    // Kerning only pairs glyphs of one font.
    auto kerning = [&](const Item& left, const Font* rightFont, int glyph) {
        return left.font == rightFont ? rightFont->Kerning(left.glyph, glyph, size) : 0.0f;
    };
    auto finishLine = [&] {
        lines.push_back(std::move(line));
        // A moved-from vector has no guaranteed contents, so it is cleared before it is reused.
        line.clear();
        penX = 0.0f;
    };

    for (char32_t c : text) {
        // Dropped so that "\r\n" makes one line break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            finishLine();
            continue;
        }
        if (c == U'\t') c = U' ';
        const Font::Found found = font.Find(c);
        const Font* face = found.font;
        const int glyph = found.glyph;
        const float advance = face->Advance(glyph, size);
        float kern = line.empty() ? 0.0f : kerning(line.back(), face, glyph);
        // A space never triggers a wrap, so it may hang past the edge. An empty line takes any
        // glyph, even one wider than the wrap width.
        if (wrap && !line.empty() && !IsSpace(c) && penX + kern + advance > style.wrapWidth) {
            // Break before this character if allowed, else at the last allowed point.
            std::vector<Item> probe = line;
            probe.push_back({c, face, glyph, advance});
            // Searches backwards from the new character. With advances of 10 and a width of 45,
            // "ab cd" overflows at 'd'; the last allowed break is before 'c', so "ab " is finished
            // and 'c' moves down to be joined by 'd'. If the search reaches 0, the line breaks
            // right before the new character.
            std::size_t at = probe.size() - 1;
            while (at > 0 && !BreakAllowedBefore(probe, at)) --at;
            const std::size_t cut = at > 0 ? at : line.size();
            std::vector<Item> rest(line.begin() + static_cast<std::ptrdiff_t>(cut), line.end());
            line.resize(cut);
            finishLine();
            // A wrapped line does not start with the spaces it broke at.
            auto firstInk = std::find_if(rest.begin(), rest.end(), [](const Item& it) { return !IsSpace(it.codepoint); });
            line.assign(firstInk, rest.end());
            // `finishLine` reset the pen, so the carried characters are added up again, and the
            // kerning is looked up anew because the left neighbour may be gone.
            for (const Item& it : line) penX += it.advance;
            kern = line.empty() ? 0.0f : kerning(line.back(), face, glyph);
        }
        // Kerning belongs to the pair: it widens or narrows the left glyph's advance.
        if (!line.empty()) {
            line.back().advance += kern;
            penX += kern;
        }
        line.push_back({c, face, glyph, advance});
        penX += advance;
    }
    // Runs even for empty text, so there is at least one line; text ending in a newline gets an
    // empty last line.
    finishLine();

    float widest = 0.0f;
    std::vector<float> widths;
    widths.reserve(lines.size());
    for (const auto& l : lines) {
        widths.push_back(InkWidth(l));
        widest = std::max(widest, widths.back());
    }
    block.width = wrap ? style.wrapWidth : widest;
    block.lineCount = static_cast<int>(lines.size());
    block.top = font.Ascent(size);
    block.bottom = -lineHeight * static_cast<float>(block.lineCount - 1) + font.Descent(size);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        float x = 0.0f;
        // Ink widths are used, so trailing spaces do not shift the line: in a block 100 wide, 60
        // of ink starts at 20 when centred and at 40 when right-aligned.
        if (style.align == HorizontalAlign::Center) x = (block.width - widths[li]) * 0.5f;
        else if (style.align == HorizontalAlign::Right) x = block.width - widths[li];
        const float baseline = -lineHeight * static_cast<float>(li);
        for (const Item& it : lines[li]) {
            // Spaces produce no glyph but still move the pen.
            if (!IsSpace(it.codepoint)) block.glyphs.push_back({it.font, it.glyph, x, baseline});
            x += it.advance;
        }
    }
    return block;
}

}  // namespace vuvad::gl
