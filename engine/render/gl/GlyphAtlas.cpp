/*
 * Bakes glyphs on first request and packs them into pages, remembering each by font, size and
 * glyph index. Find rasterises a missing glyph, has Place reserve room, copies the pixels and
 * widens the page's dirty rows for a later upload. A glyph without room sets a flag that makes the
 * next BeginFrame empty everything.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace vuvad::gl {

namespace {
constexpr int kPadding = 1;  // keeps linear filtering from reading the neighbour's ink

// Font id takes the top 16 bits, size the next 16 and glyph the low 32: font 2, size 24, glyph 65
// gives 0x0002001800000041.
std::uint64_t Key(const Font& font, int glyph, int pixelSize) {
    return (static_cast<std::uint64_t>(font.id() & 0xFFFFu) << 48) |
           (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) | static_cast<std::uint32_t>(glyph);
}
}  // namespace

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages) : pageSize_(std::max(pageSize, 16)), maxPages_(std::max(maxPages, 1)) {}

void GlyphAtlas::BeginFrame() {
    if (!overflowed_) return;
    overflowed_ = false;
    glyphs_.clear();
    pages_.clear();
    // Tells holders of uploaded pages that their copies are out of date.
    ++generation_;
}

bool GlyphAtlas::Place(int width, int height, int& page, int& x, int& y) {
    const int w = width + kPadding, h = height + kPadding;
    // Rejected early, since not even a fresh page could hold it.
    if (w > pageSize_ || h > pageSize_) return false;
    for (std::size_t i = 0; i <= pages_.size(); ++i) {
        if (i == pages_.size()) {
            if (static_cast<int>(pages_.size()) >= maxPages_) return false;
            Page fresh;
            fresh.pixels.assign(static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_), 0);
            pages_.push_back(std::move(fresh));
        }
        // Taken after push_back, which may move the pages.
        Page& p = pages_[i];
        // On a 1024 page with the cursor at 1010, a padded width of 21 would end at 1031, so a new
        // shelf starts below the tallest glyph.
        if (p.cursorX + w > pageSize_) {  // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.cursorX = 0;
        }
        if (p.shelfY + h > pageSize_) {
            p.cursorX = pageSize_;  // full: later glyphs go to the next page
            continue;
        }
        page = static_cast<int>(i);
        x = p.cursorX;
        y = p.shelfY;
        p.cursorX += w;
        p.shelfHeight = std::max(p.shelfHeight, h);
        return true;
    }
    return false;
}

const AtlasGlyph* GlyphAtlas::Find(const Font& font, int glyph, int pixelSize) {
    // Keeps the size positive and within its 16 key bits.
    pixelSize = std::clamp(pixelSize, 1, 0xFFFF);
    const std::uint64_t key = Key(font, glyph, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    GlyphBitmap bitmap = font.Rasterize(glyph, static_cast<float>(pixelSize));
    AtlasGlyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    // Glyphs without ink skip packing but are still cached, with page -1.
    if (bitmap.width > 0 && bitmap.height > 0) {
        if (!Place(bitmap.width, bitmap.height, g.page, g.x, g.y)) {
            overflowed_ = true;
            return nullptr;
        }
        Page& p = pages_[static_cast<std::size_t>(g.page)];
        for (int row = 0; row < bitmap.height; ++row)
            std::memcpy(&p.pixels[static_cast<std::size_t>(g.y + row) * static_cast<std::size_t>(pageSize_) +
                                  static_cast<std::size_t>(g.x)],
                        &bitmap.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width)],
                        static_cast<std::size_t>(bitmap.width));
        // Equal bounds mean clean; otherwise the ranges merge, so 0 to 12 and 30 to 45 become 0 to
        // 45.
        if (p.dirtyTop == p.dirtyBottom) {
            p.dirtyTop = g.y;
            p.dirtyBottom = g.y + g.height;
        } else {
            p.dirtyTop = std::min(p.dirtyTop, g.y);
            p.dirtyBottom = std::max(p.dirtyBottom, g.y + g.height);
        }
    }
    // Map elements do not move on rehash, so the pointer holds until BeginFrame empties the atlas.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace vuvad::gl
