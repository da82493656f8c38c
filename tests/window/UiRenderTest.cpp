// The canvases over the world: images and their fills, tints, masks, order, scaling, text, the
// host banner and the screenshot file.
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInputSystem.h"
#include "tests/support/TempDir.h"
#include "tests/window/RenderTestFixture.h"

namespace vuvad::test {
namespace {

// Black is what a pixel shows where no canvas has drawn, so the tests use it to mean that nothing
// is there.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

struct UiRenderTest : RenderTest {
    GameObject* MakeCanvas(int sortingOrder = 0) {
        GameObject* o = GameObject::Create("Canvas");
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A rectangle with its lower-left corner at `min` in its parent's lower-left-based space.
    GameObject* Box(GameObject* parent, Vector2 min, Vector2 size) {
        GameObject* o = GameObject::Create("Box", &parent->transform());
        auto& r = RequireRectTransform(*o);
        // With both anchors on the parent's lower-left corner, the size delta is the size itself,
        // and with the pivot at zero the anchored position is the box's own lower-left corner.
        // Other anchors or another pivot would shift every pixel position worked out in these
        // tests.
        r.SetAnchors(Vector2::zero(), Vector2::zero());
        r.SetPivot(Vector2::zero());
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(min);
        return o;
    }
    // No sprite is set, so the rectangle is drawn in plain `color`, which lets the tests compare
    // exact colours.
    Image* ImageBox(GameObject* parent, Vector2 min, Vector2 size, Color color = Color::white()) {
        Image* image = Box(parent, min, size)->AddComponent<Image>();
        image->color = color;
        return image;
    }
};

struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<Vector2> inside, outside;  // fractions of the rectangle
};

TEST_F(UiRenderTest, ImagesFillTheirRectangleAsTheirFillSays) {
    using M = Image::FillMethod;
    // What `origin` means depends on the method: 0 is the left for a horizontal fill but the
    // bottom for a radial 360. In the three-quarters case the sweep runs clockwise from the bottom
    // past left and top to the right, so only the lower-right quarter stays empty: (0.7, 0.2) is
    // black while (0.8, 0.55), just above the middle, is white. A radial 90 turns about its
    // corner, so half of it stops at the diagonal.
    const std::vector<FillCase> cases = {
        {"horizontal from the left", M::Horizontal, 0, true, 0.5f, {{0.25f, 0.5f}}, {{0.75f, 0.5f}}},
        {"horizontal from the right", M::Horizontal, 1, true, 0.5f, {{0.75f, 0.5f}}, {{0.25f, 0.5f}}},
        {"vertical from the top", M::Vertical, 1, true, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.6f}, {0.5f, 0.1f}}},
        {"radial 360 from the top, clockwise", M::Radial360, 2, true, 0.25f, {{0.75f, 0.75f}},
         {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
        {"radial 360 from the top, counter-clockwise", M::Radial360, 2, false, 0.25f, {{0.25f, 0.75f}},
         {{0.75f, 0.75f}, {0.25f, 0.25f}}},
        {"radial 360 three quarters from the bottom", M::Radial360, 0, true, 0.75f,
         {{0.25f, 0.3f}, {0.5f, 0.8f}, {0.8f, 0.55f}}, {{0.7f, 0.2f}}},
        {"radial 180 from the bottom", M::Radial180, 0, true, 0.5f, {{0.2f, 0.3f}}, {{0.8f, 0.3f}}},
        {"radial 90 from the bottom left", M::Radial90, 0, true, 0.5f, {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        {"empty", M::Horizontal, 0, true, 0.0f, {}, {{0.1f, 0.5f}, {0.5f, 0.5f}}},
        {"full radial", M::Radial360, 0, true, 1.0f, {{0.05f, 0.05f}, {0.95f, 0.95f}}, {}},
    };
    const Rect area(110, 40, 100, 100);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's canvas; its white image would otherwise still show at points
        // that should be black.
        engine.DestroyAllNow(true);
        Image* image = ImageBox(MakeCanvas(), area.min(), area.size());
        // The fill settings below count only for a Filled image.
        image->type = Image::Type::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        const Picture p = Draw();
        // The fractions become pixels counted from the lower left: (0.75, 0.5) is x = 110 + 75 =
        // 185 and y = 40 + 50 = 90.
        for (Vector2 f : c.inside) EXPECT_EQ(p.At(area.x + f.x * area.width, area.y + f.y * area.height), kWhite) << f.x << "," << f.y;
        for (Vector2 f : c.outside) EXPECT_EQ(p.At(area.x + f.x * area.width, area.y + f.y * area.height), kBlack) << f.x << "," << f.y;
    }
}

TEST_F(UiRenderTest, SpritesKeepTheirShapeWhenAsked) {
    // The coin is a yellow disc on a clear square; the box is twice as wide as it is high and
    // pivots on its lower-left corner, so the square it shrinks to stays on the left.
    Image* coin = ImageBox(MakeCanvas(), {60, 40}, {200, 100});
    coin->sprite = SpriteRef{"coin"};
    // The box covers x 60 to 260 and y 40 to 140. Keeping the square shape leaves x 60 to 160,
    // with the disc's middle at (110, 90), so (200, 90) lies in the box but outside the picture.
    coin->preserveAspect = true;
    Picture p = Draw();
    EXPECT_TRUE(Near(p.At(110, 90), Rgb{255, 205, 40})) << "the disc's middle";
    EXPECT_EQ(p.At(62, 42), kBlack) << "the sprite's clear corner";
    EXPECT_EQ(p.At(200, 90), kBlack) << "outside the square the sprite shrank to";
    coin->preserveAspect = false;
    p = Draw();
    EXPECT_TRUE(Near(p.At(100, 90), Rgb{255, 205, 40})) << "stretched over the whole box";
}

TEST_F(UiRenderTest, SlicedSpritesStretchOnlyBetweenTheirBorders) {
    // A 30-pixel frame: red corners, green edges, a blue middle, each band 10 pixels.
    constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
    // The frame covers x 40 to 280 and y 20 to 140. Sliced, its borders keep their 10 pixels, so
    // the left edge ends at x = 50 and (62, 80) is already in the middle part.
    Image* frame = ImageBox(MakeCanvas(), {40, 20}, {240, 120});
    frame->sprite = SpriteRef{"framed"};
    frame->type = Image::Type::Sliced;
    Picture p = Draw();
    EXPECT_EQ(p.At(45, 25), kRed) << "bottom-left corner";
    EXPECT_EQ(p.At(275, 135), kRed) << "top-right corner";
    EXPECT_EQ(p.At(45, 80), kGreen) << "the left edge stays 10 pixels wide";
    EXPECT_EQ(p.At(160, 135), kGreen) << "the top edge";
    EXPECT_EQ(p.At(160, 80), kBlue) << "the middle stretches";
    EXPECT_EQ(p.At(62, 80), kBlue) << "just inside the left edge";

    // Drawn simple, 30 pixels stretch to 240, eight times as wide, so the left band reaches from x
    // = 40 to 120 and the same point (62, 80) falls into the green edge.
    frame->type = Image::Type::Simple;
    p = Draw();
    EXPECT_EQ(p.At(62, 80), kGreen) << "drawn simple, the edge stretches with the picture";
}

TEST_F(UiRenderTest, ButtonsTintTheirTargetWhilePressedOrDisabled) {
    UIInputSystem& ui = InstallUi(engine);
    Image* face = ImageBox(MakeCanvas(), {100, 50}, {120, 80});
    Button* button = face->gameObject().AddComponent<Button>();
    // The tint goes to the graphic named here.
    button->targetGraphic = face;
    const Vector2 middle(160, 90);

    EXPECT_EQ(Draw().At(middle.x, middle.y), kWhite);
    // A press at the middle of the button; the second Process call below releases the same pointer
    // in the same place. The picture drawn right after each call must already show the new state.
    ui.Process({UiPointer{0, middle, true, true, false, 0}});
    ASSERT_TRUE(button->isPressed());
    EXPECT_TRUE(Near(Draw().At(middle.x, middle.y), Rgb{200, 200, 200}, 6));
    ui.Process({UiPointer{0, middle, false, false, true, 0}});
    EXPECT_EQ(Draw().At(middle.x, middle.y), kWhite);
    button->SetInteractable(false);
    // The disabled grey is 200 at about half opacity, and over black that leaves 200 / 2 = 100. A
    // tint that ignored its alpha would show 200.
    EXPECT_TRUE(Near(Draw().At(middle.x, middle.y), Rgb{100, 100, 100}, 9)) << "half-transparent grey over black";
}

TEST_F(UiRenderTest, CanvasesDrawInSortingOrderScaledAndClippedByMasks) {
    // Made first but sorted above: red covers the green drawn by the later, lower canvas.
    ImageBox(MakeCanvas(2), {10, 10}, {40, 40}, Color::red());
    ImageBox(MakeCanvas(1), {10, 10}, {40, 40}, Color::green());

    // A mask lets only its own rectangle of a larger child show.
    GameObject* masked = MakeCanvas();
    // The mask covers x 100 to 150 and y 10 to 60, while its child reaches to x = 200 and y = 110.
    // The points (120, 80) and (160, 30) are therefore inside the child but above and to the right
    // of the mask.
    GameObject* window = Box(masked, {100, 10}, {50, 50});
    window->AddComponent<RectMask2D>();
    ImageBox(window, {0, 0}, {100, 100}, Color::blue());

    // Twice the reference resolution: 20 canvas units are 40 pixels.
    GameObject* scaled = MakeCanvas();
    auto* scaler = scaled->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The scale comes to 2, so the box at (100, 40) covers x 200 to 240 and y 80 to 120 on screen.
    // (235, 115) is yellow only if both position and size were scaled, and (245, 125) is just past
    // the far corner.
    scaler->referenceResolution = {160, 90};
    Canvas::LayoutAll();
    ImageBox(scaled, {100, 40}, {20, 20}, Color::yellow());

    const Picture p = Draw();
    EXPECT_EQ(p.At(30, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.At(120, 30), (Rgb{0, 0, 255}));
    EXPECT_EQ(p.At(120, 80), kBlack) << "clipped by the mask";
    EXPECT_EQ(p.At(160, 30), kBlack) << "clipped by the mask";
    EXPECT_TRUE(Near(p.At(235, 115), Rgb::Of(Color::yellow())));
    EXPECT_EQ(p.At(245, 125), kBlack);
}

TEST_F(UiRenderTest, TextShowsChineseInItsColourAndWrapsToItsRectangle) {
    GameObject* canvas = MakeCanvas();
    GameObject* box = Box(canvas, {20, 60}, {280, 100});
    Text* label = box->AddComponent<Text>();
    label->text = "第 12 关 · 合并到 2048";
    label->fontSize = 24;
    label->color = Color::green();
    label->alignment = TextAnchor::UpperLeft;

    const Rect rect(20, 60, 280, 100);
    Picture p = Draw();
    // Counts pixels rather than comparing a picture, because the exact shapes depend on the font
    // and its smoothing.
    const int ink = p.CountNear(rect, Rgb{0, 255, 0}, 60);
    EXPECT_GT(ink, 150);
    // The tolerance is wider here than for the ink above, so even faint edge pixels below the
    // rectangle would be counted.
    EXPECT_EQ(p.CountNear(Rect(0, 0, kWidth, 60), Rgb{0, 255, 0}, 150), 0) << "nothing below its rectangle";
    // Upper-left: the ink starts near the top-left corner.
    EXPECT_GT(p.CountNear(Rect(20, 130, 60, 30), Rgb{0, 255, 0}, 60), 10);

    // A narrow rectangle wraps the same text onto more lines: the ink goes further down.
    auto inkBottom = [](const Picture& pic) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pic.At(x, y).g > 128) return y;
        return kHeight;
    };
    const int wideBottom = inkBottom(p);
    // Going from 280 to 90 pixels wide forces more lines. The text starts at the top, so extra
    // lines push the lowest ink down, here by more than 40 pixels.
    box->GetComponent<RectTransform>()->SetSizeDelta({90, 100});
    p = Draw();
    EXPECT_LT(inkBottom(p), wideBottom - 40);

    label->text = "L";
    label->fontSize = 60;
    // An L looks different when mirrored or upside down, so this catches glyph images that were
    // flipped on their way to the screen.
    EXPECT_TRUE(LooksLikeUprightL(Draw(), Rgb{0, 255, 0}));

    // The label is still there and was visible in the picture just before, so finding no green now
    // comes from this option alone.
    renderer_->options().drawUiText = false;
    EXPECT_EQ(Draw().CountNear(Rect(0, 0, kWidth, kHeight), Rgb{0, 255, 0}, 150), 0);
}

TEST_F(UiRenderTest, TheHostBannerIsDrawnOverEverything) {
    // A red canvas with a high sorting order fills the whole screen, so the banner has to come
    // after all canvases and not merely after the default ones.
    ImageBox(MakeCanvas(100), {0, 0}, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, Color::red());
    std::string banner = "Rewarded video (simulated host) 3";
    // The renderer keeps the function and asks it again for later frames, which is why clearing
    // the string below is enough to remove the banner. The string is captured by reference and
    // must outlive any frame drawn with it.
    renderer_->SetBanner([&] { return banner; });
    Picture p = Draw();
    const Rect band(0, kHeight - 48, kWidth, 48);
    EXPECT_GT(p.CountNear(band, kWhite, 120), 40) << "the banner's text";
    // The point is in the corner, away from the text. Red falls from 255 to about 71, so the band
    // lets roughly 28 percent of the canvas through.
    EXPECT_TRUE(Near(p.At(2, kHeight - 2), Rgb{71, 0, 0}, 12)) << "the dark band over the red canvas";
    EXPECT_EQ(p.At(2, 2), (Rgb{255, 0, 0}));
    banner.clear();
    p = Draw();
    EXPECT_EQ(p.At(2, kHeight - 2), (Rgb{255, 0, 0})) << "no text, no band";
}

TEST_F(UiRenderTest, ScreenshotsAreWrittenTopRowFirst) {
    // The red square sits in the upper-left corner of the screen, so a file written upside down
    // would have it at the bottom instead.
    ImageBox(MakeCanvas(), {0, static_cast<float>(kHeight - 20)}, {20, 20}, Color::red());
    renderer_->RenderFrame(kWidth, kHeight);
    // Reads what the frame just drawn left behind, so nothing else may be rendered in between.
    // OpenGL hands out rows from the bottom up while a PNG starts at the top, so the rows have to
    // be turned over before they reach the file.
    const auto pixels = gl::ReadFramebuffer(kWidth, kHeight);
    ScopedTempDir dir("vuvad-shot");
    const std::string file = (dir.Path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(gl::WritePng(file, kWidth, kHeight, pixels, &error)) << error;
    const Picture shot = LoadPng(file);
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    // The file's first row is the top of the screen.
    EXPECT_EQ(shot.rgba[0], 255);
    // Green is checked as well as red, since a white pixel would also have 255 in its first byte.
    EXPECT_EQ(shot.rgba[1], 0);
    // At counts y from the bottom, so (5, 5) is near the lower-left corner, where nothing was
    // drawn.
    EXPECT_EQ(shot.At(5, 5), kBlack);

    // Missing directories are not created: the call returns false and puts the reason into
    // `error`.
    EXPECT_FALSE(gl::WritePng((dir.Path() / "no/such/dir/shot.png").string(), kWidth, kHeight, pixels, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace vuvad::test
