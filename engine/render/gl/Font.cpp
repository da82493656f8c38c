/*
 * Loads TrueType faces through stb_truetype and answers metric, glyph and bitmap queries on them.
 * The loaders all end in FromBytes, which gives each font its own copy of the file and a fresh id.
 * LoadDefault and LoadDefaultBold try candidate files in order and link fonts into a fallback
 * chain, which Find walks. Glyph indices belong to one font, so the measuring and drawing calls
 * must go to the font that Find returned.
 */
#include "engine/render/gl/Font.h"

#include <atomic>
#include <cstdlib>
#include <fstream>

#include <stb_truetype.h>

#include "engine/core/Resources.h"

namespace vuvad::gl {

namespace {
// Starts at 1, so the member's default of 0 is not given to a loaded font. Atomic, so fonts loaded
// on different threads still get different ids.
std::atomic<std::uint32_t> gNextFontId{1};

// `path` is borrowed: the string behind it must outlive the entry.
struct FaceFile {
    const char* path;
    int face;
};

// Debian's fonts-noto-cjk holds a regular and a real bold weight, each a collection whose third
// face is Simplified Chinese; fonts-wqy-microhei stands in for the regular one where it is missing.
constexpr FaceFile kSystemCjkFonts[] = {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
                                        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0}};
constexpr FaceFile kSystemCjkBoldFonts[] = {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2}};
// Debian's fonts-dejavu-core: arrows, gears and other symbols the CJK font lacks.
constexpr const char* kSystemSymbolFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSystemSymbolBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A missing or unusable symbol font is passed over quietly, since the main font works without it.
void AddSymbolFallback(Font& font, const char* symbols) {
    std::error_code none;
    if (!std::filesystem::is_regular_file(symbols, none)) return;
    if (auto found = Font::LoadFile(symbols, 0, nullptr)) font.SetFallback(std::move(found));
}
}  // namespace

// `info` points into `bytes`, so the two live together and `bytes` must not change after loading.
// The metrics are in the font's own units and are scaled on each query.
struct Font::Impl {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, int faceIndex, std::string name,
                                      std::string* error) {
    // Reads `name` by reference, so it may be used only until `name` is moved into the font.
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) *error = "font '" + name + "': " + why;
        return nullptr;
    };
    if (bytes.empty()) return fail("the file is empty");
    // A negative offset means no such face; a plain single-font file has just face 0.
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), faceIndex);
    if (offset < 0) return fail("it has no face " + std::to_string(faceIndex));
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    // The bytes must reach their final home before stbtt_InitFont, which keeps a pointer to them.
    font->impl_->bytes = std::move(bytes);
    if (!stbtt_InitFont(&font->impl_->info, font->impl_->bytes.data(), offset)) return fail("it is not a TrueType font");
    stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent, &font->impl_->lineGap);
    font->name_ = std::move(name);
    font->id_ = gNextFontId++;
    return font;
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& path, int faceIndex, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "font file '" + path.string() + "' cannot be opened";
        return nullptr;
    }
    // In one read: a CJK collection is some 20 MB, too much to take a character at a time.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be read the buffer stays empty, and FromBytes reports the file as empty.
    std::vector<std::uint8_t> bytes(ec ? 0 : static_cast<std::size_t>(size));
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        if (error) *error = "font file '" + path.string() + "' cannot be read";
        return nullptr;
    }
    return FromBytes(std::move(bytes), faceIndex, path.filename().string(), error);
}

std::shared_ptr<Font> Font::LoadDefault(std::string* error) {
    std::vector<FaceFile> candidates;
    const char* env = std::getenv("VUVAD_FONT");
    if (env && *env) candidates.push_back({env, 0});
    // Filled completely before its c_str() pointers are taken below, because growing the vector
    // could move the strings and leave those pointers dangling.
    std::vector<std::string> own;
    if (!Resources::Root().empty())
        for (const char* file : {"default.ttf", "default.ttc"}) own.push_back((Resources::Root() / "fonts" / file).string());
    for (const auto& path : own) candidates.push_back({path.c_str(), 0});
    for (const FaceFile& f : kSystemCjkFonts) candidates.push_back(f);
    std::string tried;
    for (const FaceFile& candidate : candidates) {
        std::error_code ec;
        // Absent files are skipped without a note. Only files that exist but fail to load are
        // listed in the error; with none of those, it gives the install hint instead.
        if (!std::filesystem::is_regular_file(candidate.path, ec)) continue;
        std::string why;
        if (auto font = LoadFile(candidate.path, candidate.face, &why)) {
            AddSymbolFallback(*font, kSystemSymbolFont);
            return font;
        }
        tried += (tried.empty() ? "" : "; ") + why;
    }
    if (error)
        *error = "no default font: " + (tried.empty() ? std::string("install fonts-noto-cjk or set VUVAD_FONT") : tried);
    return nullptr;
}

// The resulting chain is bold, then bold symbols if present, then `regular` with its own
// fallbacks. Load errors are dropped, because null simply means there is no bold.
std::shared_ptr<Font> Font::LoadDefaultBold(std::shared_ptr<const Font> regular) {
    for (const FaceFile& candidate : kSystemCjkBoldFonts) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate.path, ec)) continue;
        auto bold = LoadFile(candidate.path, candidate.face, nullptr);
        if (!bold) continue;
        // Symbols the bold face lacks come in bold too; anything rarer from the regular chain.
        std::shared_ptr<Font> symbols;
        std::error_code none;
        if (std::filesystem::is_regular_file(kSystemSymbolBoldFont, none)) symbols = LoadFile(kSystemSymbolBoldFont, 0, nullptr);
        if (symbols) {
            symbols->SetFallback(std::move(regular));
            bold->SetFallback(std::move(symbols));
        } else {
            bold->SetFallback(std::move(regular));
        }
        return bold;
    }
    return nullptr;
}

Font::Found Font::Find(char32_t codepoint) const {
    // Glyph 0 means missing, so it moves the search on to the next font. The returned pointer does
    // not own its font; the chain keeps it alive.
    for (const Font* f = this; f; f = f->fallback_.get())
        if (int glyph = f->GlyphIndex(codepoint)) return {f, glyph};
    return {this, 0};
}

// Font units to pixels: with 1000 units per em, size 20 gives 0.02, so an ascent of 880 becomes
// 17.6.
float Font::Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, size); }

int Font::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

float Font::Ascent(float size) const { return static_cast<float>(impl_->ascent) * Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(impl_->descent) * Scale(size); }
float Font::LineHeight(float size) const {
    // Descent is negative, so subtracting it adds to the height: 880 - (-120) + 0 = 1000 units, or
    // 20 at size 20.
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * Scale(size);
}

// The bearing is not returned, as the bitmap's `left` already includes it.
float Font::Advance(int glyph, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return static_cast<float>(advance) * Scale(size);
}

// Both glyphs must come from this font; an index from a fallback font would name a different glyph
// here.
float Font::Kerning(int left, int right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) * Scale(size);
}

GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const {
    GlyphBitmap out;
    const float s = Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen with y down, so `top` is negative for a glyph that rises
    // above the baseline.
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
    out.left = x0;
    out.top = y0;
    out.width = x1 - x0;
    out.height = y1 - y0;
    // Glyphs without ink, such as a space, return no coverage, yet still move the pen by their
    // Advance.
    if (out.width <= 0 || out.height <= 0) {
        out.width = out.height = 0;
        return out;
    }
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // The row stride equals the width, so the rows are packed without padding.
    stbtt_MakeGlyphBitmap(&impl_->info, out.coverage.data(), out.width, out.height, out.width, s, s, glyph);
    return out;
}

}  // namespace vuvad::gl
