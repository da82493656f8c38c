/*
 * Checks the timed screen components frame by frame: a test builds a component while waking is
 * held back, fills in its fields, wakes it, then steps the engine clock and reads the visible
 * result. The clock moves when a test calls Frames, so a wait of 0.5 s is exactly four steps of
 * kStep. Scene loads are recorded rather than built, so a test's objects survive a load request.
 * The URL opener tests use no engine; they replace PATH and look at what a small script receives.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/platform/HostTransport.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageCarousel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/host/HostTypes.h"
#include "game/rewards/AdsUI.h"
#include "game/rewards/RewardsUiTypes.h"
#include "game/shell/AnimationEventTrigger.h"
#include "game/shell/BootTypes.h"
#include "game/shell/DisableObject.h"
#include "game/shell/ImageFader.h"
#include "game/shell/LoadingScript.h"
#include "game/shell/SceneEventTrigger.h"
#include "game/shell/SplashScript.h"
#include "game/shell/Tutorial.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace vuvad;
using namespace GameData::MyScripts;

namespace {

using game::host::Constant;

// Frames of 0.125 s: fade steps add up exactly.
constexpr float kStep = 0.125f;

struct ScreensTest : ::testing::Test, test::EngineFixture {
    ScopedTempDir dir{"vuvad-screens"};
    LogCapture log;
    std::vector<std::pair<std::string, double>> loads;

    ScreensTest() {
        RegisterUiTypes();
        RegisterAnimTypes();
        game::host::RegisterHostTypes();
        RegisterBootTypes();
        game::rewards::RegisterRewardsUiTypes();
        InstallUi(engine);
        InstallAnimation(engine);
        // The store is opened inside dir, so values a test saves, such as a closed tutorial, do
        // not reach the next test.
        Preferences::Open(dir.Path() / "prefs.json");
        engine.scenes().SetBuildList({"MySplash", "GamePlay", "InfiniteZone", "RollingBall", "health"});
        engine.scenes().SetBuilder([this](const std::string& name, std::vector<GameObject*>&, std::string*) {
            loads.emplace_back(name, engine.clock().time);
            return false;  // nothing is built: the test's objects stay
        });
    }
    ~ScreensTest() override {
        // Objects are destroyed while the preferences are still open. Member destructors run after
        // this body, so dir outlives the close.
        engine.DestroyAllNow(true);
        Preferences::Close();
    }
    template <class T>
    T* Woken(const std::string& name, const std::function<void(T&)>& setUp = {}, bool active = true) {
        // Waking is held back so that setUp can fill in fields before the component's first
        // callbacks. The active flag is set inside the same window: with false the object is still
        // asleep on return, and its first SetActive(true) starts it.
        engine.SuspendAwake();
        auto* o = GameObject::Create(name);
        T* c = o->AddComponent<T>();
        if (setUp) setUp(*c);
        o->SetActive(active);
        engine.ResumeAwake({o});
        return c;
    }
};

// ---- fader ----

struct FaderTest : ScreensTest {
    // Has to be declared before fader: members are initialised in order, and the lambda below
    // writes image. Declared after it, the nullptr initialiser would wipe the pointer again.
    Image* image = nullptr;
    ImageFader* fader = Woken<ImageFader>("Fader", [this](ImageFader& f) {
        image = f.gameObject().AddComponent<Image>();
        f.img = image;
    });
    // The alpha shown after each of `frames` frames.
    std::vector<float> Alphas(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Frames(1, kStep);
            out.push_back(image->color.a);
        }
        return out;
    }
};

TEST_F(FaderTest, StartsByFadingOutAndHidesASecondAfterClear) {
    EXPECT_EQ(ImageFader::Instance(), fader);
    // The first frame still shows full black and the fall starts on the second: 1 - 8 * 0.125 = 0
    // on the ninth. Exact comparison works because these multiples of 0.125 have no rounding in a
    // float.
    EXPECT_EQ(Alphas(9), (std::vector<float>{1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f}));
    EXPECT_EQ(image->color.r, 0.0f);
    // Frame 10 ends the fall and starts the wait, which is due eight frames later at frame 18;
    // these eight frames stop at 17, one short of it.
    Frames(8, kStep);  // the step below 0 ends the fall, then 1 s
    EXPECT_TRUE(fader->gameObject().activeSelf());
    Frames(1, kStep);
    EXPECT_FALSE(fader->gameObject().activeSelf());
    EXPECT_EQ(image->color.a, 0.0f) << "the last shown value stays";
}

TEST_F(FaderTest, FadeInRisesToOneAndStops) {
    Frames(40, kStep);
    ASSERT_FALSE(fader->shown());
    fader->FadeIn();
    EXPECT_TRUE(fader->shown());
    EXPECT_EQ(image->color.a, 0.0f);
    // The first frame already rises, unlike a fade-out. Eight steps of 0.125 reach 1 at index 7,
    // and the last two samples show no overshoot.
    auto a = Alphas(10);
    EXPECT_EQ(a.front(), 0.125f);
    EXPECT_EQ(a[7], 1.0f);
    EXPECT_EQ(a.back(), 1.0f);
    Frames(40, kStep);
    EXPECT_TRUE(fader->shown()) << "a fade-in leaves the cover up";
}

TEST_F(FaderTest, FadeOutOnAHiddenFaderShowsItFromFullBlack) {
    Frames(40, kStep);
    // An alpha that is neither end of the fade, so the 1.0 checked below must have been written by
    // FadeOut itself.
    fader->img->color.a = 0.3f;
    auto* trigger = Woken<SceneEventTrigger>("Trigger");
    trigger->FadeOut();
    EXPECT_FALSE(fader->shown()) << "the trigger only fades out a fader that is shown";
    fader->FadeOut();
    EXPECT_TRUE(fader->shown());
    EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(FaderTest, FadeInOutHoldsThenFallsAndHides) {
    Frames(40, kStep);
    fader->FadeInOut(0.5f);
    // 9 samples for the rise and the step past 1, 4 for the hold, 1 for the fall's first frame at
    // full, 9 for the fall and the step below 0, and 1 for the start of the last wait.
    auto a = Alphas(9 + 4 + 1 + 9 + 1);
    // Rise 0.125 .. 1 (8 frames), the step past 1 shows 1, hold 0.5 s, one more frame at 1, fall 1 .. 0.
    EXPECT_EQ(a[7], 1.0f);
    for (int i = 8; i <= 13; ++i) EXPECT_EQ(a[static_cast<std::size_t>(i)], 1.0f) << i;
    EXPECT_EQ(a[14], 0.875f);
    EXPECT_EQ(a[21], 0.0f);
    EXPECT_EQ(a[22], 0.0f);
    // The 1 s wait before hiding is eight frames; the last sample took one and these take six, so
    // the next frame is the eighth.
    Frames(6, kStep);
    EXPECT_TRUE(fader->shown());
    Frames(1, kStep);
    EXPECT_FALSE(fader->shown());
}

// ---- triggers ----

TEST_F(ScreensTest, SceneEventTriggerRunsItsListsAndTheFadeEventOnce) {
    std::vector<std::string> ran;
    auto* t = Woken<SceneEventTrigger>("Trigger", [&](SceneEventTrigger& s) {
        s.onEnableEvent.AddListener([&] { ran.push_back("enable"); });
        s.onDisableEvent.AddListener([&] { ran.push_back("disable"); });
        s.customEvent.AddListener([&] { ran.push_back("custom"); });
        s.fadeEvent.AddListener([&] { ran.push_back("fade"); });
    });
    t->gameObject().SetActive(false);
    // Both events can be invoked on the hidden object. The second InvokeEvent adds nothing, as the
    // fade event runs once and isCalled marks it as done.
    t->InvokeCustomEvent();
    t->InvokeEvent();
    t->InvokeEvent();
    EXPECT_EQ(ran, (std::vector<std::string>{"enable", "disable", "custom", "fade"}));
    EXPECT_TRUE(t->isCalled);

    ran.clear();
    auto* later = Woken<SceneEventTrigger>("Later", [&](SceneEventTrigger& s) {
        s.fadeEvent.AddListener([&] { ran.push_back("fade"); });
    });
    later->ShowFadeMenu(0.5f);  // no fader here: warned, and the event still follows
    later->gameObject().SetActive(false);  // a delayed call outlives hiding
    Frames(3, kStep);
    EXPECT_TRUE(ran.empty());
    Frames(1, kStep);
    EXPECT_EQ(ran, std::vector<std::string>{"fade"});
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "no ImageFader"));
}

TEST(Percentage, TruncatesAndFinishesAtNinetyNine) {
    // The fraction is cut, not rounded: 0.129 gives 12%, where rounding would give 13%. From 0.99
    // the text jumps to 100%, and values past 1 stay there.
    for (auto [t, text] : {std::pair{0.0f, "0%"}, {0.5f, "50%"}, {0.129f, "12%"}, {0.989f, "98%"}, {0.99f, "100%"},
                           {0.995f, "100%"}, {2.5f, "100%"}}) {
        EXPECT_EQ(AnimationEventTrigger::PercentageText(t), text) << t;
    }
}

TEST_F(ScreensTest, PercentageFollowsTheAnimationAndStopsAtTheEnd) {
    Text* label = nullptr;
    Animator* animator = nullptr;
    auto* trigger = Woken<AnimationEventTrigger>("Progress", [&](AnimationEventTrigger& a) {
        animator = a.gameObject().AddComponent<Animator>();
        animator->states.resize(1);
        animator->states[0].name = "Fill";
        animator->states[0].length = 2.0f;
        label = GameObject::Create("PercentageText", &a.gameObject().transform())->AddComponent<Text>();
    });
    trigger->CalculatePercentage();
    Frames(4, kStep);
    EXPECT_NE(label->text, "");
    // The next frame shows the time jumped to. Had its 0.125 s of the 2 s state been added first,
    // 0.5625 would read 56%.
    animator->Play("Fill", 0, 0.5f);
    Frames(1, kStep);
    EXPECT_EQ(label->text, "50%");
    animator->Play("Fill", 0, 0.995f);
    Frames(1, kStep);
    EXPECT_EQ(label->text, "100%");
    label->text = "left alone";
    Frames(4, kStep);
    EXPECT_EQ(label->text, "left alone") << "the routine ended at 100%";
}

TEST_F(ScreensTest, AnimationEventsRunTheirListAndWarnOutOfRange) {
    int runs = 0;
    auto* trigger = Woken<AnimationEventTrigger>("Events", [&](AnimationEventTrigger& a) {
        a.animationEvents.resize(2);
        a.animationEvents[1].AddListener([&] { ++runs; });
    });
    trigger->InvokeAnimationEvent(1);
    trigger->InvokeAnimationEvent(2);
    trigger->InvokeAnimationEvent(-1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 2u);
}

TEST_F(ScreensTest, DisableObjectHidesAfterEachShowingOnItsOwnClock) {
    auto* d = Woken<DisableObject>("Toast", [](DisableObject& o) { o.delay = 1.0f; });
    GameObject& o = d->gameObject();
    Frames(2, kStep);  // 0.25 s
    // Hiding does not cancel the call from the first showing, so calls pile up and a later showing
    // can be cut short: the one at 1.0 s lasts 0.5 s instead of its full delay.
    o.SetActive(false);
    Frames(2, kStep);
    o.SetActive(true);  // 0.5 s: a second call, due at 1.5 s
    Frames(4, kStep);   // 1.0 s: the first one hides it
    EXPECT_FALSE(o.activeSelf());
    o.SetActive(true);  // a third, due at 2.0 s
    Frames(3, kStep);
    EXPECT_TRUE(o.activeSelf());
    Frames(1, kStep);  // 1.5 s: the second one
    EXPECT_FALSE(o.activeSelf());
}

// ---- splash and loading ----

TEST_F(ScreensTest, SplashShowsThreePagesThreeTenthsApartThenAModeLoads) {
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* view = GameObject::Create("Carousel", &canvas->transform());
    RequireRectTransform(*view).SetSizeDelta({1280, 720});
    auto* content = GameObject::Create("Content", &view->transform());
    RequireRectTransform(*content);
    for (int i = 0; i < 4; ++i) RequireRectTransform(*GameObject::Create("Page", &content->transform()));
    auto* carousel = view->AddComponent<PageCarousel>();
    carousel->content = content->GetComponent<RectTransform>();
    std::vector<std::pair<int, double>> pages;
    carousel->onPageChanged.Add([&](int p) { pages.emplace_back(p, engine.clock().time); });
    auto* loading = GameObject::Create("Loading");
    loading->SetActive(false);
    auto* splash = Woken<SplashScript>("Splash", [&](SplashScript& s) {
        s.simpleScrollSnap = carousel;
        s.loadingPanel = loading;
    });
    const float dt = 1.0f / 60.0f;
    Frames(60, dt);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_LE(pages[0].second, 2.5 * dt) << "the first page turns a frame after the start";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].first, static_cast<int>(i) + 1);
        if (i > 0) {
            // A 0.3 s wait is 18 frames of 1/60 s, but rounding of the clock can push it to a
            // 19th. The band of 0.3 to 0.3167 s, centred on 0.3 + dt / 2, accepts both.
            EXPECT_NEAR(pages[i].second - pages[i - 1].second, 0.3 + dt / 2, dt / 2 + 1e-4) << i;
        }
    }

    splash->StartMode(2);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::RollingBall);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(view->activeSelf());

    auto* loader = Woken<LoadingScript>("LoadingScript");
    for (auto [mode, scene] : {std::pair{0, "GamePlay"}, {1, "InfiniteZone"}, {2, "RollingBall"}, {7, "GamePlay"}}) {
        PlayerPrefsHandler::SetCurrentMode(GameData::MyScripts::ModeOfNumber(mode));
        loader->SwitchScene();
        // The load request reaches the scene builder within this frame. The builder builds
        // nothing, so loader is still there for the next mode, and loads keeps growing, hence
        // back() below.
        Frames(1);
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(loads.back().first, scene) << mode;
    }
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "stored mode 7 is not a mode"));
}

// ---- tutorial ----

TEST_F(ScreensTest, TutorialKindsShowUntilClosedOnce) {
    for (auto [name, type] : {std::pair{"HoldToDrive", TutorialType::HoldToDrive}, {"SteerToTurn", TutorialType::SteerToTurn},
                              {"TapToGear", TutorialType::TapToGear}, {"holdtodrive", TutorialType::None}}) {
        EXPECT_EQ(Tutorial::GetTutorialType(name), type) << name;
    }
    GameObject* panel = GameObject::Create("TutorialPanel");
    auto* hand = GameObject::Create("Hand", &panel->transform());
    auto* handAnimator = hand->AddComponent<Animator>();
    handAnimator->states.resize(2);
    handAnimator->states[0].name = "Idle";
    handAnimator->states[1].name = "Swipe";
    auto* description = GameObject::Create("TutorialDescription", &panel->transform());
    auto* text = GameObject::Create("DescriptionText", &description->transform())->AddComponent<Text>();
    panel->SetActive(false);
    auto* tutorial = Woken<Tutorial>("Tutorial", [&](Tutorial& t) { t.tutorialPanel = panel; });

    tutorial->ShowTutorial("SteerToTurn");
    EXPECT_EQ(tutorial->currentTutorial, TutorialType::SteerToTurn);
    TutorialParams p;
    p.handPos = {100, 200, 5};
    p.descriptionPos = {-30, 40, 0};
    p.handAnimationName = "Swipe";
    p.descriptionString = "Steer to turn";
    p.anchorMix = {0.5f, 0.0f};
    p.anchorMax = {0.5f, 0.25f};
    tutorial->SetTutorialData(p);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text, "Steer to turn");
    auto* handRect = hand->GetComponent<RectTransform>();
    EXPECT_EQ(handRect->anchorMin(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(handRect->anchorMax(), Vector2(0.5f, 0.25f));
    EXPECT_EQ(handRect->anchoredPosition(), Vector2(100, 200));
    EXPECT_EQ(description->GetComponent<RectTransform>()->anchoredPosition(), Vector2(-30, 40));
    EXPECT_TRUE(handAnimator->GetCurrentAnimatorStateInfo().IsName("Swipe"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "SetTutorialData: Swipe"));

    // Closing saves a flag under the kind's own name and resets currentTutorial. ShowTutorial
    // leaves the kind at None once that flag is set, while TapToGear, with its own flag unset, is
    // still accepted.
    tutorial->CloseTutorial();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(tutorial->currentTutorial, TutorialType::None);
    EXPECT_TRUE(PlayerPrefsHandler::GetBool("SteerToTurn"));
    tutorial->ShowTutorial("SteerToTurn");
    EXPECT_EQ(tutorial->currentTutorial, TutorialType::None) << "a closed kind never shows again";
    tutorial->ShowTutorial("TapToGear");
    EXPECT_EQ(tutorial->currentTutorial, TutorialType::TapToGear);
}

// ---- ad break ----

TEST_F(ScreensTest, AdBreakCountsDownRestartsWhenShownAgainAndHandsOver) {
    Woken<game::host::Constant>("Constant");
    Text* label = nullptr;
    auto* ads = Woken<game::rewards::AdsUI>(
        "AdBreak",
        [&](game::rewards::AdsUI& a) {
            label = GameObject::Create("Countdown", &a.gameObject().transform())->AddComponent<Text>();
            a.text = label;
        },
        false);
    GameObject& panel = ads->gameObject();
    panel.SetActive(true);
    EXPECT_EQ(label->text, "SHOWING AD IN 3");
    Frames(4, kStep);
    EXPECT_EQ(label->text, "SHOWING AD IN 2");
    Frames(1, kStep);
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(label->text, "SHOWING AD IN 3");
    log.Clear();
    // Three numbers of 0.5 s last 1.5 s, twelve frames from the restart. The first countdown, five
    // frames old when the panel was hidden, would have ended after seven, so a panel still up
    // after eleven shows that it was dropped.
    Frames(11, kStep);  // 1.375 s
    EXPECT_EQ(label->text, "SHOWING AD IN 1");
    EXPECT_TRUE(panel.activeSelf());
    Frames(1, kStep);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"changeState3"});
}

// ---- URL opener ----

struct UrlOpenerTest : ::testing::Test {
    ScopedTempDir bin{"vuvad-url"};
    // Read before the constructor body replaces PATH. The environment belongs to the whole
    // process, so the destructor has to put it back for later tests.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    LogCapture log;
    UrlOpenerTest() { setenv("PATH", bin.Path().c_str(), 1); }
    ~UrlOpenerTest() override { setenv("PATH", savedPath.c_str(), 1); }
};

TEST_F(UrlOpenerTest, HandsTheAddressOverAsOneArgumentWhenAnOpenerExists) {
    EXPECT_FALSE(OpenURL("https://example.invalid/a"));
    EXPECT_TRUE(log.Contains("no xdg-open on PATH"));
    EXPECT_FALSE(OpenURL("--help"));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "refused"));

    const auto out = bin.Path() / "args.txt";
    {
        std::ofstream script(bin.Path() / "xdg-open");
        // The script records its argument count and first argument in a .tmp file, then renames
        // it. The rename makes the file appear whole, so the polling loop below cannot read it
        // half written.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(bin.Path() / "xdg-open", std::filesystem::perms::owner_all);
    // bin comes first, so this xdg-open wins over an installed one; the system directories are
    // there for the mv in the script.
    setenv("PATH", (bin.Path().string() + ":/usr/bin:/bin").c_str(), 1);
    // A shell would split this at the space and the semicolon and expand the $( ) part. A count of
    // 1 and an unchanged text show that the address went over as it is.
    const std::string url = "market://details?id=a b;touch x&y=$(z)";
    EXPECT_TRUE(OpenURL(url));
    // OpenURL can return before the script is done, so the file is polled for, up to 200 * 10 ms =
    // 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(bin.Path() / "x"));
}

}  // namespace
