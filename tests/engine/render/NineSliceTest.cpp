// Sliced pictures: how a rectangle is cut into nine pieces, and the sprite border that drives it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace vuvad::rendertest {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.width, expected.width, 1e-4f);
    EXPECT_NEAR(actual.height, expected.height, 1e-4f);
}

struct SliceCase {
    const char* name;
    Rect rect;
    Vector4 border;          // left, bottom, right, top
    std::vector<Rect> rects;  // bottom row first, left to right
};

TEST(NineSliceTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    const std::vector<SliceCase> cases = {
        {"wide panel", Rect(100, 50, 300, 80), Vector4(10, 20, 30, 15),
         {Rect(100, 50, 10, 20), Rect(110, 50, 260, 20), Rect(370, 50, 30, 20),
          Rect(100, 70, 10, 45), Rect(110, 70, 260, 45), Rect(370, 70, 30, 45),
          Rect(100, 115, 10, 15), Rect(110, 115, 260, 15), Rect(370, 115, 30, 15)}},
        // Left and right together are twice the width: both halve, the middle column vanishes.
        {"borders wider than the rect", Rect(0, 0, 20, 100), Vector4(30, 10, 10, 10),
         {Rect(0, 0, 15, 10), Rect(15, 0, 5, 10), Rect(0, 10, 15, 80), Rect(15, 10, 5, 80),
          Rect(0, 90, 15, 10), Rect(15, 90, 5, 10)}},
        {"no border is one piece", Rect(5, 5, 50, 40), Vector4(0, 0, 0, 0), {Rect(5, 5, 50, 40)}},
        {"an empty rect draws nothing", Rect(5, 5, 0, 40), Vector4(4, 4, 4, 4), {}},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SlicedPieces cut = SliceNine(c.rect, c.border, Rect(0, 0, 1, 1), Vector4(0.25f, 0.25f, 0.25f, 0.25f));
        ASSERT_EQ(cut.count, static_cast<int>(c.rects.size()));
        for (int i = 0; i < cut.count; ++i) ExpectRect(cut.pieces[static_cast<std::size_t>(i)].rect, c.rects[static_cast<std::size_t>(i)]);
    }
}

TEST(NineSliceTest, PiecesShowTheMatchingPartsOfTheSpriteRect) {
    // A sprite in the right half of its texture, with a border of a quarter of the texture.
    const SlicedPieces cut = SliceNine(Rect(0, 0, 100, 100), Vector4(10, 10, 10, 10), Rect(0.5f, 0, 0.5f, 1),
                                       Vector4(0.1f, 0.2f, 0.1f, 0.2f));
    ASSERT_EQ(cut.count, 9);
    ExpectRect(cut.pieces[0].uv, Rect(0.5f, 0.0f, 0.1f, 0.2f));  // bottom-left corner
    ExpectRect(cut.pieces[4].uv, Rect(0.6f, 0.2f, 0.3f, 0.6f));  // centre
    ExpectRect(cut.pieces[8].uv, Rect(0.9f, 0.8f, 0.1f, 0.2f));  // top-right corner
}

struct SpriteBorderTest : ::testing::Test, RenderFixture {
    ScopedAssetRoot assets;
};

TEST_F(SpriteBorderTest, ASpriteFileBesideThePictureGivesItsBorder) {
    auto framed = Resources::Load<Sprite>("framed");
    ASSERT_TRUE(framed);
    EXPECT_TRUE(framed->hasBorder());
    EXPECT_EQ(framed->border, Vector4(10, 10, 10, 10));

    auto plain = Resources::Load<Sprite>("numbers");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasBorder());

    // Left and right borders of 20 and 12 pixels do not fit a 30-pixel picture.
    std::string error;
    EXPECT_FALSE(Resources::Load<Sprite>("oversized", &error));
    EXPECT_NE(error.find("textures/oversized.sprite.json: border does not fit the 30 x 30 picture"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace vuvad::rendertest
