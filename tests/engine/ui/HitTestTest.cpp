/*
 * Checks which graphics lie under a screen point and in what order, front to back. Each test
 * builds overlapping boxes on one or more canvases, changes a setting that affects hits, and
 * compares the names found with an expected list. No frames are run between a change and the next
 * query, so the raycast has to work from the current state of the hierarchy. The last test goes
 * through the input system instead, which answers per pointer.
 */
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIInputSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace vuvad::test {
namespace {

struct HitTestTest : ::testing::Test, UiFixture {
    // Turns the hits into names in the order the raycast returns them, so a failed comparison
    // shows both a missing graphic and a wrong order.
    static std::vector<std::string> NamesAt(Vector2 p) {
        std::vector<std::string> out;
        for (Graphic* g : RaycastUiAll(p)) out.push_back(g->gameObject().name());
        return out;
    }
};

TEST_F(HitTestTest, TopmostFirstBySortingOrderThenHierarchy) {
    // Created in the opposite of their sorting order, so creation order cannot pass for it.
    GameObject* popups = MakeCanvas("Popups", 5);
    GameObject* hud = MakeCanvas("Hud", 0);
    Box("Background", hud, {0, 0}, {1280, 720});
    GameObject* first = Box("First", hud, {100, 100}, {200, 200});
    Box("FirstChild", first, {50, 50}, {200, 200});  // pokes out of its parent
    Box("Second", hud, {200, 200}, {200, 200});
    Box("Dialog", popups, {0, 0}, {150, 150});

    struct Case {
        Vector2 at;
        std::vector<std::string> expected;
    };
    // On screen, First covers 100 to 300 on both axes, FirstChild 150 to 350, Second 200 to 400
    // and Dialog 0 to 150. At (330, 330) FirstChild is hit without First, because a parent does
    // not limit its children unless it carries a mask.
    const Case cases[] = {
        {{120, 120}, {"Dialog", "First", "Background"}},
        {{160, 160}, {"FirstChild", "First", "Background"}},
        {{250, 250}, {"Second", "FirstChild", "First", "Background"}},  // later sibling over the earlier's child
        {{330, 330}, {"Second", "FirstChild", "Background"}},
        {{1000, 600}, {"Background"}},
        {{1300, 100}, {}},  // off the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_EQ(NamesAt(c.at), c.expected);
    }

    // Raising the HUD above the pop-ups puts its graphics first.
    hud->GetComponent<Canvas>()->sortingOrder = 9;
    EXPECT_EQ(NamesAt({120, 120}), (std::vector<std::string>{"First", "Background", "Dialog"}));
}

TEST_F(HitTestTest, EqualSortingOrdersStackInWakeOrder) {
    GameObject* a = MakeCanvas("A");
    Box("InA", a, {0, 0}, {100, 100});
    // Both canvases keep the same sorting order, so the one created later comes out in front.
    GameObject* b = MakeCanvas("B");
    Box("InB", b, {0, 0}, {100, 100});
    EXPECT_EQ(NamesAt({50, 50}), (std::vector<std::string>{"InB", "InA"}));
}

TEST_F(HitTestTest, HiddenDisabledClippedAndCanvaslessGraphicsAreSkipped) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* below = Box("Below", canvas, {0, 0}, {400, 400});
    GameObject* hidden = Box("Hidden", canvas, {0, 0}, {400, 400});
    GameObject* notTarget = Box("NotTarget", canvas, {0, 0}, {400, 400});
    GameObject* disabled = Box("Disabled", canvas, {0, 0}, {400, 400});
    // This box has no graphic of its own, so it is missing from the expected names while its mask
    // still cuts Page down to 100 x 100.
    GameObject* viewport = Box("Viewport", canvas, {0, 0}, {100, 100}, false);
    viewport->AddComponent<RectMask2D>();
    Box("Page", viewport, {0, 0}, {400, 400});  // reaches past the viewport
    GameObject* nested = GameObject::Create("Nested", &canvas->transform());
    nested->AddComponent<Canvas>();
    Box("InNested", nested, {-640, -360}, {400, 400});  // a nested canvas is laid out like a rect
    // Large enough to cover both tested points, so only the lack of a canvas can keep it out of
    // the results.
    GameObject* loose = Box("Loose", nullptr, {0, 0}, {2000, 2000});

    // Three separate ways to drop out of hit testing: an inactive object, a graphic that is not a
    // raycast target, and a disabled component.
    hidden->SetActive(false);
    notTarget->GetComponent<Image>()->raycastTarget = false;
    disabled->GetComponent<Image>()->set_enabled(false);
    (void)loose;

    EXPECT_EQ(NamesAt({50, 50}), (std::vector<std::string>{"InNested", "Page", "Below"}));
    EXPECT_EQ(NamesAt({200, 200}), (std::vector<std::string>{"InNested", "Below"}));  // the page is clipped here

    // Switching off the nested canvas removes the graphics under it, while switching off the mask
    // lets Page reach (200, 200) again.
    nested->GetComponent<Canvas>()->set_enabled(false);
    viewport->GetComponent<RectMask2D>()->set_enabled(false);
    EXPECT_EQ(NamesAt({200, 200}), (std::vector<std::string>{"Page", "Below"}));

    canvas->GetComponent<Canvas>()->set_enabled(false);
    EXPECT_TRUE(NamesAt({50, 50}).empty());
    (void)below;
}

TEST_F(HitTestTest, PointerOverUiFollowsTheRaycastTargetUnderIt) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* pad = Box("Pad", canvas, {0, 0}, {200, 200});
    Hold({100, 100}, 1);
    // The second pointer is outside the pad, which ends at x = 200, and this canvas has no
    // background to catch it.
    Hold({900, 100}, 2);
    EXPECT_TRUE(ui.IsPointerOverUI(1));
    EXPECT_FALSE(ui.IsPointerOverUI(2));
    EXPECT_FALSE(ui.IsPointerOverUI(3));  // never seen

    pad->GetComponent<Image>()->raycastTarget = false;
    // The pointer is sent again at the same place, so the answer comes from a hit test made after
    // the change.
    Hold({100, 100}, 1);
    EXPECT_FALSE(ui.IsPointerOverUI(1));
}

}  // namespace
}  // namespace vuvad::test
