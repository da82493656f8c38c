#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/Font.h"

namespace vuvad::gl {

// Where a baked glyph lies in the atlas. A glyph without ink (a space) has page -1.
struct AtlasGlyph {
    int page = -1;
    int x = 0, y = 0;  // top-left texel in the page, rows top first
    int width = 0, height = 0;
    int left = 0, top = 0;  // bitmap corner relative to the pen, y down
};

// Glyph images baked on demand into square 8-bit pages, packed in shelves. When every page is
// full, glyphs that do not fit are skipped for the rest of the frame and the atlas starts empty at
// the next BeginFrame, so any amount of text shows after one frame at most.
class GlyphAtlas {
public:
    struct Page {
        std::vector<std::uint8_t> pixels;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
        int dirtyTop = 0, dirtyBottom = 0;  // rows changed since the last upload; empty when equal
    };

    explicit GlyphAtlas(int pageSize = 1024, int maxPages = 4);

    // Null when the glyph has no room this frame.
    const AtlasGlyph* Find(const Font& font, int glyph, int pixelSize);
    // Empties the atlas if it overflowed during the last frame.
    void BeginFrame();

    int pageSize() const { return pageSize_; }
    std::vector<Page>& pages() { return pages_; }
    const std::vector<Page>& pages() const { return pages_; }
    // Changes whenever the atlas is emptied.
    std::uint32_t generation() const { return generation_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    bool Place(int width, int height, int& page, int& x, int& y);

    int pageSize_;
    int maxPages_;
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    bool overflowed_ = false;
    std::uint32_t generation_ = 1;
};

}  // namespace vuvad::gl
