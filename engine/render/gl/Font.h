#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vuvad::gl {

// One glyph rasterised at a pixel size: an 8-bit coverage image, top row first, and where its
// top-left corner sits relative to the pen on the baseline (x right, y down, in pixels).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

// A TrueType font (or one face of a collection) read whole into memory. Sizes are em sizes: a
// font "of size 20" has an em of 20 pixels or units, as text components mean their font size.
class Font {
public:
    // Null with *error when the file is missing or holds no usable face at `faceIndex`.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& path, int faceIndex, std::string* error);
    static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, int faceIndex, std::string name,
                                           std::string* error);
    // The font that covers Chinese: VUVAD_FONT if set, else the game's assets/fonts/default.ttf or
    // .ttc, else the system's Noto Sans CJK (or WQY Micro Hei); with DejaVu Sans behind it for the
    // symbols it lacks. Null (with *error) when none opens.
    static std::shared_ptr<Font> LoadDefault(std::string* error);
    // The real bold weight of the system's CJK font, falling back to `regular` for what it lacks;
    // null when the system has none (text is then drawn in the regular weight, never smeared).
    static std::shared_ptr<Font> LoadDefaultBold(std::shared_ptr<const Font> regular);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // Distinguishes fonts in glyph caches for the life of the process.
    std::uint32_t id() const { return id_; }

    // Glyph 0 (the font's "missing" box) when the font lacks the character.
    int GlyphIndex(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const { return GlyphIndex(codepoint) != 0; }

    // Where characters this font lacks are looked for next (a chain; no cycles).
    void SetFallback(std::shared_ptr<const Font> fallback) { fallback_ = std::move(fallback); }
    const Font* fallback() const { return fallback_.get(); }
    struct Found {
        const Font* font;
        int glyph;
    };
    // The first font of the chain with the character; this font's missing box when none has it.
    Found Find(char32_t codepoint) const;

    // Metrics for an em of `size` (any unit): ascent above the baseline (positive), descent below
    // it (negative), and the distance from one baseline to the next.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;
    float Advance(int glyph, float size) const;
    float Kerning(int left, int right, float size) const;

    GlyphBitmap Rasterize(int glyph, float pixelSize) const;

private:
    Font() = default;
    float Scale(float size) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::uint32_t id_ = 0;
    std::shared_ptr<const Font> fallback_;
};

}  // namespace vuvad::gl
