/*
 * Drives a four-page carousel on a 1280 x 720 canvas and checks where its content sits, which page
 * it reports and which events it sends. The fixture builds the pages and runs one frame, and each
 * test then moves them by method calls or by simulated fingers. Page changes are expected at once
 * while the content slides over later frames, so the tests read the page first and the position
 * only after more frames. The two vectors record page changes and button clicks in order, which
 * shows both repeated and missing notifications.
 */
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/PageCarousel.h"
#include "engine/ui/PageIndicator.h"
#include "tests/engine/ui/UiFixture.h"

namespace vuvad::test {
namespace {

// A full-width carousel of four 1280-unit pages, each with a mode button in its middle.
struct CarouselTest : ::testing::Test, UiFixture {
    // Members initialise in declaration order, so each parent exists before the box created under
    // it.
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* view = Box("Carousel", canvas, {0, 0}, {1280, 720});
    GameObject* content = Box("Content", view, {0, 0}, {1280, 720}, false);
    PageCarousel* carousel = nullptr;
    std::vector<int> changes;
    std::vector<int> clicked;

    CarouselTest() {
        view->GetComponent<Image>()->color.a = 0;  // catches swipes between the buttons
        // The pages all start at the same place and are told apart only by child order. The button
        // on each covers x 540 to 740 and y 260 to 460 of its page.
        for (int i = 0; i < 4; ++i) {
            GameObject* page = Box("Page" + std::to_string(i), content, {0, 0}, {1280, 720}, false);
            GameObject* mode = Box("Mode", page, {540, 260}, {200, 200});
            // i is captured by value because the loop variable is gone by the time a click
            // arrives.
            mode->AddComponent<Button>()->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        carousel = view->AddComponent<PageCarousel>();
        carousel->content = content->GetComponent<RectTransform>();
        carousel->onPageChanged.Add([this](int p) { changes.push_back(p); });
        Frames(1);  // Start lays the pages out
    }

    float ContentX() const { return content->GetComponent<RectTransform>()->anchoredPosition().x; }
    float PageScreenX(int i) const {
        return content->transform().GetChild(i)->gameObject().GetComponent<RectTransform>()->ScreenRect().x;
    }
};

TEST_F(CarouselTest, NextPageThreeTimesAnimatesToTheFourthPage) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(PageScreenX(i), 1280.0f * i);

    // The splash screen's opening: one page every 0.3 s.
    for (int step = 1; step <= 3; ++step) {
        carousel->NextPage();
        EXPECT_EQ(carousel->CurrentPage(), step);  // the target page counts at once
        EXPECT_TRUE(carousel->isSnapping());
        // One of the three 0.1 s steps leaves the content between two pages; in step 2, for
        // instance, x must lie between -2560 and -1280. The next two steps complete the 0.3 s in
        // which the snap has to finish.
        Frames(1, 0.1f);
        EXPECT_GT(ContentX(), -1280.0f * step);  // still on its way
        EXPECT_LT(ContentX(), -1280.0f * (step - 1));
        Frames(2, 0.1f);
        EXPECT_FALSE(carousel->isSnapping());
        EXPECT_FLOAT_EQ(ContentX(), -1280.0f * step);
    }
    EXPECT_FLOAT_EQ(PageScreenX(3), 0.0f);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3}));

    carousel->NextPage();  // already at the last page
    EXPECT_EQ(carousel->CurrentPage(), 3);
    EXPECT_FALSE(carousel->isSnapping());
    EXPECT_EQ(changes.size(), 3u);

    // Only a mode button in view takes a tap.
    Tap({640, 360});
    EXPECT_EQ(clicked, std::vector<int>{3});
}

TEST_F(CarouselTest, GoToPageAndPreviousPageStayInRange) {
    // Created before the refused calls so that their warning is captured.
    LogCapture log;
    carousel->PreviousPage();
    EXPECT_EQ(carousel->CurrentPage(), 0);
    // Valid pages are 0 to 3. A page out of range is refused with a warning and not clamped, which
    // would have landed on page 3.
    carousel->GoToPage(4);
    EXPECT_EQ(carousel->CurrentPage(), 0);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "no page 4"));
    carousel->GoToPage(2);
    // No frame has run since GoToPage(2), so this counts back from the target page 2 and not from
    // the content, which is still at page 0.
    carousel->PreviousPage();
    EXPECT_EQ(carousel->CurrentPage(), 1);
    EXPECT_EQ(changes, (std::vector<int>{2, 1}));
    Frames(30);
    EXPECT_FLOAT_EQ(ContentX(), -1280.0f);
}

TEST_F(CarouselTest, SwipesTurnOnePageShortOnesSpringBack) {
    struct Case {
        const char* what;
        float dx;
        int expectedPage;
    };
    const Case cases[] = {
        {"long swipe left", -600, 1},
        {"swipe far past a page still turns one", -2000, 2},
        {"short swipe springs back", -30, 2},
        {"swipe right", 200, 1},
        {"swipe right", 200, 0},
        {"nothing before the first page", 300, 0},
    };
    // The rows share one carousel, so each starts where the last one ended: 0, 1, 2, 2, 1, 0, 0.
    // Reordering them changes the expected pages and the list of changes below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting on a mode button: the swipe must not click it.
        Swipe({640, 360}, {640 + c.dx, 360}, 6);
        EXPECT_EQ(carousel->CurrentPage(), c.expectedPage);
        Frames(30);
        EXPECT_FLOAT_EQ(ContentX(), -1280.0f * c.expectedPage);
    }
    // Even the 30-pixel swipe that springs back passes the 10-pixel drag threshold, so it counts
    // as a drag and not as a click.
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(CarouselTest, ContentFollowsTheFingerDuringASwipe) {
    // x = 800 lies to the right of the button, so the press lands on the carousel's own
    // transparent image. The offsets below are measured from here: 700 - 800 gives -100.
    Press({800, 360});
    Hold({700, 360});
    EXPECT_TRUE(carousel->isDragging());
    EXPECT_FLOAT_EQ(ContentX(), -100.0f);
    Hold({500, 360});
    EXPECT_FLOAT_EQ(ContentX(), -300.0f);
    Hold({900, 360});  // back past the start: page 0 does not slide right
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);

    // Hidden mid-swipe: settles on its page and takes no stale drag when shown again.
    view->SetActive(false);
    Release({900, 360});
    view->SetActive(true);
    EXPECT_FALSE(carousel->isDragging());
    Frames(1);
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);
}

TEST_F(CarouselTest, PageDotsFollowThePageAndStayInPlace) {
    GameObject* row = Box("Dots", canvas, {440, 20}, {400, 40}, false);
    auto* dots = row->AddComponent<PageIndicator>();
    dots->carousel = carousel;
    // The dots are counted only after a frame, with the carousel already assigned.
    Frames(1);
    ASSERT_EQ(dots->DotCount(), 4);
    auto centreX = [&](int i) { return dots->Dot(i)->rectTransform().ScreenRect().center().x; };
    // Taken while dot 2 is still small, to compare with its centre once it has grown.
    const float x2 = centreX(2);
    EXPECT_FLOAT_EQ(centreX(0) + centreX(3), 2.0f * 640.0f) << "the row is centred";
    EXPECT_EQ(dots->Dot(0)->color, dots->activeColor);
    EXPECT_EQ(dots->Dot(2)->color, dots->inactiveColor);

    carousel->GoToPage(2);
    Frames(1);
    EXPECT_EQ(dots->Dot(0)->color, dots->inactiveColor);
    EXPECT_EQ(dots->Dot(2)->color, dots->activeColor);
    EXPECT_GT(dots->Dot(2)->rectTransform().rect().width, dots->Dot(0)->rectTransform().rect().width);
    EXPECT_FLOAT_EQ(centreX(2), x2) << "the larger dot grows about its own centre";
    EXPECT_EQ(dots->Dot(4), nullptr);
}

}  // namespace
}  // namespace vuvad::test
