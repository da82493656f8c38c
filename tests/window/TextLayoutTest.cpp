// Fonts, line layout and the glyph atlas: no GL needed.
#include <gtest/gtest.h>

#include "engine/render/gl/Font.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/TextLayout.h"

namespace vuvad::gl {
namespace {

class TextTest : public ::testing::Test {
protected:
    // Loading happens once for the whole suite, and the tests share the font. A failure is kept in
    // `error_` and reported by SetUp, whose fatal assertion keeps each test body from running with
    // a null font.
    static void SetUpTestSuite() { font_ = Font::LoadDefault(&error_); }
    void SetUp() override { ASSERT_TRUE(font_) << error_; }

    // A wrap width of 0 means no wrapping, so this is the natural width of the text's widest line.
    static float Width(std::u32string_view s, float size) { return LayoutText(*font_, s, {size, 1.0f, 0.0f, HorizontalAlign::Left}).width; }

    static std::shared_ptr<Font> font_;
    static std::string error_;
};
std::shared_ptr<Font> TextTest::font_;
std::string TextTest::error_;

TEST_F(TextTest, DefaultFontCoversTheGameTexts) {
    // The character is printed as a number, since a char32_t cannot be streamed as a character to
    // a narrow stream.
    for (char32_t c : std::u32string_view(U"第关金币设置开始合并相同的球点击LEVEL2048ABZ:·")) EXPECT_TRUE(font_->HasGlyph(c)) << static_cast<std::uint32_t>(c);
    EXPECT_GT(font_->Ascent(20.0f), 0.0f);
    // Descent is negative, below the baseline, so ascent minus descent is the full height. With an
    // ascent of 18 and a descent of -5, for example, the line height must be at least 23, or
    // neighbouring lines would touch.
    EXPECT_LT(font_->Descent(20.0f), 0.0f);
    EXPECT_GE(font_->LineHeight(20.0f), font_->Ascent(20.0f) - font_->Descent(20.0f));
}

TEST_F(TextTest, MissingFacesAndFilesAreRefused) {
    std::string error;
    EXPECT_FALSE(Font::LoadFile("no/such/font.ttf", 0, &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    // `error` still holds the message from the missing file, which does not contain "junk".
    // Finding the name there shows that this call wrote a message of its own.
    EXPECT_FALSE(Font::FromBytes({1, 2, 3, 4, 5, 6, 7, 8}, 0, "junk", &error));
    EXPECT_NE(error.find("junk"), std::string::npos) << error;
}

TEST_F(TextTest, CharactersTheFontLacksComeFromItsFallbacks) {
    // The splash screen's settings gear is not in the Chinese font; the symbol font behind it has it.
    ASSERT_FALSE(font_->HasGlyph(U'⚙'));
    // Without a symbol font installed the test fails here with a hint at the package, rather than
    // later on a null font.
    ASSERT_TRUE(font_->fallback()) << "no symbol font behind the default one (fonts-dejavu-core)";
    const TextBlock block = LayoutText(*font_, U"⚙设置", {20.0f, 1.0f, 0.0f, HorizontalAlign::Left});
    ASSERT_EQ(block.glyphs.size(), 3u);
    // Each placed glyph carries its own font, because a glyph index means something only within
    // the font it came from.
    EXPECT_EQ(block.glyphs[0].font, font_->fallback());
    EXPECT_NE(block.glyphs[0].glyph, 0);
    EXPECT_EQ(block.glyphs[1].font, font_.get());
    EXPECT_GT(block.glyphs[1].x, 5.0f) << "the gear takes its own width";

    // A Latin font named by a label still shows Chinese through the default font.
    std::string error;
    auto latin = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &error);
    ASSERT_TRUE(latin) << error;
    latin->SetFallback(font_);
    // Both fonts have an A, as the first test checks for the default one, so this shows that the
    // font itself is asked before its fallback.
    EXPECT_EQ(latin->Find(U'A').font, latin.get());
    EXPECT_EQ(latin->Find(U'中').font, font_.get());
    // Nobody has a private-use character: the first font's missing box.
    const Font::Found none = latin->Find(U'\uE000');
    EXPECT_EQ(none.font, latin.get());
    EXPECT_EQ(none.glyph, 0);
}

// The width is given as a piece of text rather than in pixels, so the cases do not depend on the
// exact metrics of the font that was loaded.
struct WrapCase {
    const char* name;
    std::u32string text;
    std::u32string fits;  // the wrap width is just wider than this; empty: no wrapping
    std::vector<std::u32string> lines;  // empty: only checks that it broke inside the width
};

TEST_F(TextTest, LinesBreakAtNewlinesSpacesAndBesideChineseCharacters) {
    const float size = 20.0f;
    const std::vector<WrapCase> cases = {
        {"newline", U"ab\ncd", U"", {U"ab", U"cd"}},
        {"no width", U"merge equal balls", U"", {U"merge equal balls"}},
        {"at a space", U"merge equal balls", U"merge equal ba", {U"merge equal", U"balls"}},
        {"chinese", U"合并相同的球", U"合并相", {U"合并相", U"同的球"}},
        {"mixed", U"第 12 关", U"第 12", {U"第 12", U"关"}},
        {"long word", U"abcdefghijkl", U"abcd", {}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The half pixel keeps rounding from pushing out the text that should just fit. For "merge
        // equal ba" the width ends inside "balls", so the break goes back to the space and the
        // whole word moves down.
        TextStyle style{size, 1.0f, c.fits.empty() ? 0.0f : Width(c.fits, size) + 0.5f, HorizontalAlign::Left};
        const TextBlock block = LayoutText(*font_, c.text, style);
        if (c.lines.empty()) {
            // Twelve letters in the width of four need about three lines, but letter widths
            // differ, so only a minimum is checked. The word has no space to break at and must be
            // split between letters.
            EXPECT_GE(block.lineCount, 3);
        } else {
            ASSERT_EQ(block.lineCount, static_cast<int>(c.lines.size()));
            // Runs through the glyphs of all lines without starting over, so the glyphs must come
            // in reading order.
            std::size_t g = 0;
            for (std::size_t line = 0; line < c.lines.size(); ++line)
                for (char32_t ch : c.lines[line]) {
                    // Spaces move the pen but place no glyph; the count after the loops would fail
                    // if one were placed.
                    if (ch == U' ') continue;
                    ASSERT_LT(g, block.glyphs.size());
                    EXPECT_EQ(block.glyphs[g].glyph, font_->GlyphIndex(ch));
                    EXPECT_FLOAT_EQ(block.glyphs[g].baseline, -font_->LineHeight(size) * static_cast<float>(line));
                    ++g;
                }
            EXPECT_EQ(g, block.glyphs.size());
        }
        if (style.wrapWidth > 0.0f) {
            for (const PlacedGlyph& pg : block.glyphs) EXPECT_LE(pg.x + font_->Advance(pg.glyph, size), style.wrapWidth + 0.01f);
        }
        // Every line starts at the left edge, not after the space it broke at.
        float lastBaseline = 1.0f;
        // `lastBaseline` starts at 1, which no line can have as baselines are 0 or below, so the
        // very first glyph is checked as a line start too.
        for (const PlacedGlyph& pg : block.glyphs) {
            if (pg.baseline != lastBaseline) {
                EXPECT_FLOAT_EQ(pg.x, 0.0f);
            }
            lastBaseline = pg.baseline;
        }
    }
}

TEST_F(TextTest, AlignmentPlacesLinesInTheWidthAndTrailingSpacesTakeNone) {
    const float size = 24.0f, width = 300.0f;
    const float ink = Width(U"2048", size);
    EXPECT_FLOAT_EQ(Width(U"2048   ", size), ink);
    struct Case {
        HorizontalAlign align;
        float firstX;
    };
    for (Case c : {Case{HorizontalAlign::Left, 0.0f}, Case{HorizontalAlign::Center, (width - ink) / 2},
                   Case{HorizontalAlign::Right, width - ink}}) {
        const TextBlock block = LayoutText(*font_, U"2048", {size, 1.0f, width, c.align});
        ASSERT_EQ(block.glyphs.size(), 4u);
        EXPECT_NEAR(block.glyphs[0].x, c.firstX, 0.01f) << static_cast<int>(c.align);
        // When a width is given, the block reports that width and not the width of its ink.
        EXPECT_FLOAT_EQ(block.width, width);
    }
    // Without a width, lines align within the widest one.
    const TextBlock two = LayoutText(*font_, U"2\n2048", {size, 1.0f, 0.0f, HorizontalAlign::Right});
    // The lone "2" on the first line must end where the wider "2048" ends: its x plus its advance
    // equals the block's width.
    EXPECT_NEAR(two.glyphs[0].x + font_->Advance(two.glyphs[0].glyph, size), two.width, 0.01f);
    // Two lines are one line height apart between baselines, plus the ascent above the first and
    // the descent below the last.
    EXPECT_NEAR(two.height(), font_->LineHeight(size) + font_->Ascent(size) - font_->Descent(size), 0.01f);
}

TEST_F(TextTest, AtlasBakesEachGlyphOnceAndStartsOverWhenFull) {
    // One page of 64 by 64 pixels at most, so that the atlas fills up within this test.
    GlyphAtlas atlas(64, 1);
    const int zhong = font_->GlyphIndex(U'中');
    const AtlasGlyph* a = atlas.Find(*font_, zhong, 20);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->page, 0);
    // The same pointer means the stored entry was found again. `a` is also read after the next
    // Find has added a glyph, so entries must keep their address while others are added.
    EXPECT_EQ(atlas.Find(*font_, zhong, 20), a);
    const AtlasGlyph* bigger = atlas.Find(*font_, zhong, 24);
    ASSERT_TRUE(bigger);
    EXPECT_GT(bigger->width, a->width);
    // The two images do not overlap, and the ink was copied in.
    const bool apart = bigger->x >= a->x + a->width || a->x >= bigger->x + bigger->width ||
                       bigger->y >= a->y + a->height || a->y >= bigger->y + bigger->height;
    EXPECT_TRUE(apart);
    int ink = 0;
    // Pages hold one value per pixel, row after row, 64 to a row, hence y * 64 + x.
    for (int y = a->y; y < a->y + a->height; ++y)
        for (int x = a->x; x < a->x + a->width; ++x) ink += atlas.pages()[0].pixels[static_cast<std::size_t>(y * 64 + x)];
    EXPECT_GT(ink, 0);
    // A glyph without ink still gets an entry, with page -1: null is kept for glyphs that found no
    // room, and callers have to tell the two apart.
    EXPECT_EQ(atlas.Find(*font_, font_->GlyphIndex(U' '), 20)->page, -1);

    // A 64-pixel page holds few 20-pixel glyphs: the rest wait for the next frame.
    int baked = 0;
    const std::u32string many = U"合并相同的球点击开始设置金币关卡第";
    // Find returns null once nothing more fits. At about 20 pixels a side, some three by three
    // glyphs fit on the page, fewer than the 17 asked for, and two images are there already.
    for (char32_t c : many) baked += atlas.Find(*font_, font_->GlyphIndex(c), 20) != nullptr;
    EXPECT_LT(baked, static_cast<int>(many.size()));
    const auto generation = atlas.generation();
    // A full atlas is emptied here, between frames, and not in the middle of one, where positions
    // already handed out would go stale. The changed generation tells users to look their glyphs
    // up again; `a` and `bigger` must not be used from here on.
    atlas.BeginFrame();
    EXPECT_NE(atlas.generation(), generation);
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_TRUE(atlas.Find(*font_, font_->GlyphIndex(U'球'), 20));
}

}  // namespace
}  // namespace vuvad::gl
