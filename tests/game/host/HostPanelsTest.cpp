/*
 * Exercises the host-facing panels with clicks and stepped frames against a simulated host. The
 * fixture installs the simulation as the host's transport before it creates the Constant object;
 * each test then builds its own widgets and fields by hand. Results are read from three places:
 * the widgets, the stored preferences and the simulation's list of calls. Transport, preferences
 * and listener volume outlive a single test, so the fixture's destructor puts them back.
 */
#include <gtest/gtest.h>

#include "SimulatedHost.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/host/ButtonRow.h"
#include "game/host/ClickRewardPanel.h"
#include "game/host/Constant.h"
#include "game/host/HostTypes.h"
#include "game/host/MusicManager.h"
#include "game/host/OtherPP.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;
using namespace game::host;

namespace {

// The simulation is held through a shared pointer because the host uses it as transport while the
// tests go on reading its recorded calls.
struct HostPanelsTest : ::testing::Test, vuvad::test::EngineFixture {
    std::shared_ptr<SimulatedHost> sim = std::make_shared<SimulatedHost>(SimulatedHost::Settings{});
    HostPanelsTest() {
        RegisterHostTypes();
        Preferences::Close();
        Host::SetTransport(sim);
        GameObject::Create("Bridge")->AddComponent<Constant>();
    }
    ~HostPanelsTest() override {
        Host::SetTransport(nullptr);
        Preferences::Close();
        // The music test ends at volume 1 only if it runs to its end, so the volume is restored
        // here for the tests that follow.
        AudioListener::SetVolume(1.0f);
    }
    // Counts over the whole life of the simulation, so callers compare a count taken before an
    // action with one taken after it.
    long Videos() const {
        auto n = sim->CallNames();
        return std::count(n.begin(), n.end(), "openVideo");
    }
};

// Past half full the panel closes and asks for a video; at or under half it stays, and the bar
// drains by itself between taps.
TEST_F(HostPanelsTest, ClickRewardAsksForAVideoOnlyPastHalfFull) {
    auto* panel = GameObject::Create("ClickReward")->AddComponent<ClickRewardPanel>();
    auto* bar = GameObject::Create("Bar")->AddComponent<Image>();
    auto* tap = GameObject::Create("Tap")->AddComponent<Button>();
    panel->sliderValue = bar;
    panel->clickBtn = tap;
    int granted = 0;
    panel->onRewarded.AddListener([&] { ++granted; });
    Frames(1);
    struct Row {
        float before;
        bool asks;
    };
    // With a limit of one half, 0.40 must stay at or under it after one tap and 0.44 must pass it.
    // A fixed gain per tap therefore has to lie above 0.06 and at most at 0.10.
    for (Row row : {Row{0.40f, false}, Row{0.44f, true}}) {
        SCOPED_TRACE(row.before);
        panel->OpenPanel();
        panel->set_clickValue(row.before);
        const long videos = Videos();
        tap->Click();
        EXPECT_EQ(panel->gameObject().activeSelf(), !row.asks);
        EXPECT_EQ(Videos(), videos + (row.asks ? 1 : 0));
    }
    // Only the 0.44 row asked for a video, so one grant is pending and the listener runs once.
    Constant::instance()->GrantPendingReward();  // the host reports the video watched
    EXPECT_EQ(granted, 1);

    // The panel closed with a bar past half, so reading 0 here shows that opening starts the bar
    // afresh.
    panel->OpenPanel();
    EXPECT_EQ(panel->clickValue(), 0.0f);
    panel->set_clickValue(0.3f);
    // Sixty frames stand for about one second: 0.3 - 0.08 = 0.22. The tolerance of 0.005 equals a
    // sixteenth of a second of draining.
    Frames(60);
    EXPECT_NEAR(panel->clickValue(), 0.22f, 0.005f) << "0.08 a second drains away";
    EXPECT_NEAR(bar->fillAmount(), panel->clickValue(), 1e-6f);
    panel->set_clickValue(-1.0f);
    EXPECT_EQ(panel->clickValue(), 0.0f);
}

// "music" 1 plays and 0 silences everything, the icons following; any other value changes nothing.
TEST_F(HostPanelsTest, MusicSwitchFollowsTheStoredValue) {
    auto* on = GameObject::Create("On");
    auto* off = GameObject::Create("Off");
    auto* music = GameObject::Create("Music")->AddComponent<MusicManager>();
    music->music_on = on;
    music->music_off = off;
    // The fallback of -1 differs from the expected 1, so the value must have been written and
    // cannot come from the default.
    EXPECT_EQ(Preferences::GetInt(MusicManager::MusicKey, -1), 1) << "a first start stores 1";
    music->setMusic(0);
    Frames(1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    // Sent while muted, so a value wrongly taken as "on" would show up as volume or as the wrong
    // icon.
    music->setMusic(2);
    Frames(1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_FALSE(on->activeSelf());
    music->setMusic(1);
    Frames(1);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

// The policy label is found at its path under the panel; without one the panel says so, and its
// buttons still open and close the windows.
TEST_F(HostPanelsTest, PrivacyPanelFindsItsLabelAndWiresItsWindows) {
    LogCapture logs;
    auto* panelObject = GameObject::Create("Panel");
    // The object stays inactive until its fields are filled in, so the label search and the button
    // wiring start from complete data.
    panelObject->SetActive(false);
    auto* policy = GameObject::Create("YSZCWindow");
    policy->SetActive(false);
    auto* open = GameObject::Create("Open")->AddComponent<Button>();
    auto* close = GameObject::Create("Close")->AddComponent<Button>();
    auto* pp = panelObject->AddComponent<OtherPP>();
    pp->PrivacyPanel = panelObject;
    pp->YSZCWindows = policy;
    pp->YSZCBtn = open;
    pp->CloseYSZ = close;
    panelObject->SetActive(true);
    EXPECT_TRUE(logs.ContainsAt(LogLevel::Warning, "NewYSZC privacy Text was not found."));
    open->Click();
    EXPECT_TRUE(policy->activeSelf());
    close->Click();
    EXPECT_FALSE(policy->activeSelf());

    auto* withLabel = GameObject::Create("Panel2");
    withLabel->SetActive(false);
    Transform* parent = &withLabel->transform();
    // Each new object becomes the parent of the next, which leaves `parent` at the innermost one,
    // "Text".
    for (const char* name : {"PrivacyurlPanel", "YSZC", "Scroll View", "Viewport", "Content", "Text"})
        parent = &GameObject::Create(name, parent)->transform();
    auto* label = parent->gameObject().AddComponent<Text>();
    label->text = "kept";
    withLabel->AddComponent<OtherPP>()->PrivacyPanel = withLabel;
    withLabel->SetActive(true);
    EXPECT_EQ(withLabel->GetComponent<OtherPP>()->YsWord.get(), label);
    EXPECT_EQ(label->text, "kept") << "no policy resource: the label keeps its text";
}

// A channel that hides a button leaves no gap: the shown ones close up from the first one's place.
TEST_F(HostPanelsTest, ButtonRowClosesUpOverHiddenButtons) {
    auto* row = GameObject::Create("Row");
    row->AddComponent<RectTransform>();
    std::vector<RectTransform*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* rect = GameObject::Create("Button", &row->transform())->AddComponent<RectTransform>();
        rect->SetSizeDelta({150, 56});
        // Places the buttons at x 16, 176 and 336: 150 of width plus a gap of 10. With the first
        // hidden, the other two must each move 160 to the left.
        rect->SetAnchoredPosition({16.0f + 160.0f * static_cast<float>(i), 16});
        buttons.push_back(rect);
    }
    buttons[0]->gameObject().SetActive(false);
    row->AddComponent<ButtonRow>();
    Frames(2);
    EXPECT_EQ(buttons[1]->anchoredPosition(), Vector2(16, 16));
    EXPECT_EQ(buttons[2]->anchoredPosition(), Vector2(176, 16));
}

}  // namespace
