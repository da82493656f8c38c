/*
 * Checks the arithmetic that turns anchors, pivots, sizes and screen scale into rectangles, first
 * in a parent's units and then in screen pixels. Most tests set a few properties and read the
 * result straight away, with no frame in between, so the layout must be up to date whenever it is
 * read. Later tests go the other way, moving the Transform directly and expecting the anchored
 * position to follow. The last one checks point hits against rotated and scaled rectangles.
 */
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace vuvad::test {
namespace {

struct LayoutTest : ::testing::Test, UiFixture {};

// The size is the parent's size times the anchor span, plus sizeDelta, and the rect starts at
// minus pivot times size. For "stretched with margins" that is 400 - 20 = 380 wide and 300 - 40 =
// 260 high, starting at (-190, -130). The local position is the anchor point plus
// anchoredPosition: the lower-left corner case gives -200 + 5 and -150 + 5.
struct RectCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;       // local, around the pivot
    Vector2 expectedLocal;   // the Transform's local x, y in the parent
};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveRectAndPosition) {
    // A 400 x 300 parent with its pivot in the middle: its rect runs from (-200, -150) to (200, 150).
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -150, 400, 300}, {0, 0}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -130, 380, 260}, {0, 0}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0, 10, 10}, {-195, -145}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {-50, -50, 50, 50}, {190, 140}},
        {"bottom band", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {-200, 0, 400, 80}, {0, -150}},
        {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0, 0}, {40, 20}, {-10, -20, 40, 20}, {0, 0}},
    };
    GameObject* parent = GameObject::Create("Parent");
    RequireRectTransform(*parent).SetSizeDelta({400, 300});
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new child for each row, so no setting carries over from the row before.
        GameObject* child = GameObject::Create("Child", &parent->transform());
        auto& r = RequireRectTransform(*child);
        r.SetAnchors(c.anchorMin, c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.sizeDelta);
        r.SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(r.rect(), c.expectedRect);
        Vector3 local = child->transform().localPosition();
        ExpectNear({local.x, local.y}, c.expectedLocal);
    }
}

TEST_F(LayoutTest, OffsetsMoveTheEdgesAgainstTheAnchors) {
    GameObject* parent = GameObject::Create("Parent");
    RequireRectTransform(*parent).SetSizeDelta({400, 300});
    auto& r = RequireRectTransform(*GameObject::Create("Panel", &parent->transform()));
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    // Each offset is the distance of one corner from its anchor. The width becomes 400 - 10 - 30 =
    // 360 and the height 300 - 20 - 40 = 240. With the pivot in the middle, the anchored position
    // is the mean of the two offsets: (10 - 30) / 2 = -10 and (20 - 40) / 2 = -10.
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    ExpectNear(r.rect().size(), {360, 240});
    ExpectNear(r.anchoredPosition(), {-10, -10});
    ExpectNear(r.offsetMin(), {10, 20});
    ExpectNear(r.offsetMax(), {-30, -40});

    // The anchors stay stretched across the 400-unit parent, so a width of 100 has to come from a
    // negative sizeDelta. The height must not change.
    r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(r.rect().width, 100, 1e-3f);
    EXPECT_NEAR(r.rect().height, 240, 1e-3f);
}

// expectedScale is in screen pixels per canvas unit. A matchWidthOrHeight of 0 follows the width
// and 1 follows the height.
struct ScalerCase {
    const char* what;
    Vector2 screen;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    float expectedScale;
};

// The 2160 x 960 screen is twice the reference width and half its height. Halfway in log space is
// the mean of log2(2) = 1 and log2(0.5) = -1, which is 0 and so a scale of 1; a plain mean would
// give 1.25. Expand and Shrink pick 0.5 and 2 from the same two ratios. An empty screen falls back
// to a scale of 1.
TEST_F(LayoutTest, ScalerMapsScreenPixelsToCanvasUnits) {
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    // Reference resolution 1080 x 1920 (portrait).
    const ScalerCase cases[] = {
        {"constant pixel size", {1280, 720}, Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, 1},
        {"half-size screen, width", {540, 960}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 0.5f},
        {"taller screen, height", {1080, 2400}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, 1.25f},
        {"halfway in log space", {2160, 960}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, 1},
        {"expand takes the smaller", {2160, 960}, Mode::ScaleWithScreenSize, Match::Expand, 0, 0.5f},
        {"shrink takes the larger", {2160, 960}, Mode::ScaleWithScreenSize, Match::Shrink, 0, 2},
        {"no screen yet", {0, 0}, Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, 1},
    };
    GameObject* canvasObject = MakeCanvas("Canvas");
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    GameObject* corner = Box("Corner", canvasObject, {0, 0}, {100, 100});
    auto& canvasRect = *canvasObject->GetComponent<RectTransform>();
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(c.what);
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.matchWidthOrHeight;
        // The screen size is static state of Canvas, not a property of this one canvas.
        Canvas::SetScreenSize(c.screen);
        float s = canvasObject->GetComponent<Canvas>()->scaleFactor();
        EXPECT_NEAR(s, c.expectedScale, 1e-4f);
        // The canvas grows as the scale shrinks: 540 x 960 pixels at 0.5 are 1080 x 1920 units.
        ExpectNear(canvasRect.rect().size(), c.screen / c.expectedScale, 1e-2f);
        // The canvas covers the screen exactly: its lower-left child starts at pixel (0, 0).
        ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(), {0, 0, 100 * s, 100 * s}, 1e-2f);
    }
}

TEST_F(LayoutTest, TransformMovesAreAdoptedAndLayoutChangesKeepTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = Box("Panel", canvas, {100, 100}, {400, 300});
    GameObject* badge = GameObject::Create("Badge", &panel->transform());
    auto& b = RequireRectTransform(*badge);
    b.SetAnchors({1, 1}, {1, 1});
    b.SetPivot({1, 1});
    b.SetSizeDelta({50, 50});
    b.SetAnchoredPosition({-10, -10});
    // The panel's upper-right corner is at (500, 400). The badge's own upper-right corner is its
    // pivot and sits 10 units inside that, at (490, 390), so its 50-unit box starts at (440, 340).
    ExpectRect(b.ScreenRect(), {440, 340, 50, 50});

    // A tween moving the Transform in world space (screen pixels) becomes the anchored position.
    badge->transform().SetPosition({300, 200, 0});
    ExpectNear(b.anchoredPosition(), {300 - 500, 200 - 400});
    ExpectRect(b.ScreenRect(), {250, 150, 50, 50});

    // Growing the parent keeps the badge at the same distance from its anchored corner.
    panel->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    ExpectNear(b.anchoredPosition(), {-200, -200});
    ExpectRect(b.ScreenRect(), {450, 150, 50, 50});

    // A new screen size moves screen-anchored rectangles with it.
    GameObject* topRight = GameObject::Create("TopRight", &canvas->transform());
    auto& t = RequireRectTransform(*topRight);
    t.SetAnchors({1, 1}, {1, 1});
    t.SetPivot({1, 1});
    t.SetSizeDelta({80, 40});
    t.SetAnchoredPosition({0, 0});
    ExpectRect(t.ScreenRect(), {1200, 680, 80, 40});
    // The canvas corner moves from (1280, 720) to (720, 1280), so the box starts at 720 - 80 = 640
    // and 1280 - 40 = 1240.
    Canvas::SetScreenSize({720, 1280});
    ExpectRect(t.ScreenRect(), {640, 1240, 80, 40});
    ExpectRect(b.ScreenRect(), {450, 150, 50, 50});  // anchored to the lower-left: stays
}

TEST_F(LayoutTest, PlacedTransformCountsWhenDataGaveNoAnchoredPosition) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* placed = GameObject::Create("Placed", &canvas->transform());
    // Must come before the RectTransform is added: the test is about a position that already
    // exists being taken over and not reset to zero. From the middle of the screen it gives 640 +
    // 30 and 360 + 40.
    placed->transform().SetLocalPosition({30, 40, 0});
    auto& r = RequireRectTransform(*placed);
    ExpectNear(r.anchoredPosition(), {30, 40});
    ExpectNear(Vector2(placed->transform().position().x, placed->transform().position().y), {670, 400});
}

TEST_F(LayoutTest, HitGeometryFollowsRotationAndScale) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* card = GameObject::Create("Card", &canvas->transform());
    auto& r = RequireRectTransform(*card);
    r.SetSizeDelta({100, 100});  // centred on the screen's middle (640, 360)
    EXPECT_TRUE(r.ContainsScreenPoint({685, 405}));

    // The point is 45 units off centre on both axes, so about 63.6 along the diagonal. After the
    // turn a side faces that way, only 50 from the centre.
    card->transform().SetLocalEulerAngles({0, 0, 45});
    EXPECT_FALSE(r.ContainsScreenPoint({685, 405}));  // the corner turned away
    EXPECT_TRUE(r.ContainsScreenPoint({640, 425}));   // the tip turned in (half-diagonal 70.7)

    card->transform().SetLocalEulerAngles({0, 0, 0});
    card->transform().SetLocalScale({2, 2, 1});
    // At double scale the card reaches 100 pixels from its centre on each side, and this point is
    // 90 away.
    EXPECT_TRUE(r.ContainsScreenPoint({730, 450}));
    ExpectRect(r.ScreenRect(), {540, 260, 200, 200});

    // A zero scale cannot be inverted to bring the point into the card's own space, so even the
    // exact centre has to count as a miss.
    card->transform().SetLocalScale({0, 0, 1});  // shrunk away by a tween
    EXPECT_FALSE(r.ContainsScreenPoint({640, 360}));
}

}  // namespace
}  // namespace vuvad::test
