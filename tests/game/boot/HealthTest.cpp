/*
 * Puts the health advisory screen on a simulated host channel and checks its log lines, its label
 * text, the stored language and the moment the next scene opens. Start builds the host, the bridge
 * object, the panel and the Health component, and the tests then step frames and look at the
 * result. Loading a scene builds nothing here: the builder notes the name and the game time in
 * loads. Preferences and LocalizationManager are shared by the whole process, so the fixture sets
 * them up before each test and clears them afterwards.
 */
#include <gtest/gtest.h>

#include "SimulatedHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/platform/HostTransport.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Ui.h"
#include "game/host/Constant.h"
#include "game/host/Health.h"
#include "game/host/HealthTypes.h"
#include "game/host/HostTypes.h"
#include "game/host/LocalizationManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace vuvad;
using game::host::Health;

namespace {

// A health screen whose panel has an "Agency" label and a "RuanZhuHao" object without one.
struct HealthTest : ::testing::Test, test::EngineFixture {
    ScopedTempDir dir{"vuvad-health"};
    LogCapture log;
    std::shared_ptr<SimulatedHost> sim;
    Ref<GameObject> panel;
    Ref<Text> agency;
    std::vector<std::pair<std::string, double>> loads;  // scene, game time

    HealthTest() {
        RegisterUiTypes();
        game::host::RegisterHostTypes();
        game::host::RegisterHealthTypes();
        Preferences::Open(dir.Path() / "prefs.json");
        Resources::SetRoot(VUVAD_ASSETS_DIR);
        engine.scenes().SetBuildList({"MySplash", "health"});
        engine.scenes().SetBuilder([this](const std::string& name, std::vector<GameObject*>&, std::string*) {
            loads.emplace_back(name, engine.clock().time);
            return true;
        });
        game::host::LocalizationManager::Reset();
    }
    // This body runs before the members are destroyed, so the preferences are closed while dir
    // still exists.
    ~HealthTest() override {
        Host::SetTransport(nullptr);
        game::host::LocalizationManager::Reset();
        Preferences::Close();
    }
    void Start(const std::string& channel) {
        SimulatedHost::Settings s;
        s.channel = channel;
        sim = std::make_shared<SimulatedHost>(s);
        Host::SetTransport(sim);
        // Waking is held back until the fields are filled in, so that Health has its panel and
        // NextScene when it wakes. ResumeAwake is given the root objects; the two labels are
        // children of the panel.
        engine.SuspendAwake();
        auto* bridge = GameObject::Create("Constant");
        bridge->AddComponent<game::host::Constant>();
        auto* p = GameObject::Create("HealthPanel");
        panel = p;
        agency = GameObject::Create("Agency", &p->transform())->AddComponent<Text>();
        GameObject::Create("RuanZhuHao", &p->transform());
        p->SetActive(false);
        auto* h = GameObject::Create("Health")->AddComponent<Health>();
        h->health = p;
        h->NextScene = "MySplash";
        engine.ResumeAwake({bridge, p, &h->gameObject()});
    }
    // Game time of the frame that opened the next scene.
    double SecondsUntilLoad() {
        // Gives up after 600 frames, which is 10 seconds at 60 frames a second, and then returns
        // -1 so that a load that never comes cannot hang the test.
        for (int i = 0; i < 600 && loads.empty(); ++i) Frames(1);
        return loads.empty() ? -1.0 : loads.front().second;
    }
};

TEST_F(HealthTest, AdvisoryLogsExactlyAndFillsWhatItFinds) {
    Start("hw");
    Frames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(agency->text, "VuvadAzav Studio");
    std::vector<std::string> lines = log.Texts(LogLevel::Info);
    auto at = std::find(lines.begin(), lines.end(), "getChannel：xiaomi");  // the cached value, full-width colon
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 3),
              (std::vector<std::string>{"getChannel：xiaomi", "getRuanZhu", "getRuanZhuHao"}));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Android runtime detected, force Constant.isTest=false to avoid direct reward.",
                                        "Health object has no Text component: RuanZhuHao"}));
    // The screen wakes at about time zero, so the game time of the load is also the length of the
    // wait. The tolerance is a little more than one frame (1/60 s is about 0.017).
    EXPECT_NEAR(SecondsUntilLoad(), Health::kAdvisorySeconds, 0.02);
    EXPECT_EQ(loads.front().first, "MySplash");
    EXPECT_EQ(Preferences::GetString("lang"), "zh");
}

TEST_F(HealthTest, MissingLabelIsNamed) {
    Start("vivo");
    Destroy(panel->transform().Find("Agency")->gameObject());
    // Destroy leaves the removal to a later sweep. Running it now makes sure the label is gone
    // before the first frame looks for it.
    engine.RunSweepNow();
    Frames(1);
    EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "Health text not found: Agency"));
}

TEST_F(HealthTest, SkippingChannelsHideThePanelAndLeaveAtOnce) {
    for (const char* channel : {"none", "overseas", "hwedu"}) {
        SCOPED_TRACE(channel);
        // Clears away the bridge, panel and screen of the previous channel, so that the single
        // load expected below belongs to this round.
        engine.DestroyAllNow(true);
        loads.clear();
        Start(channel);
        panel->SetActive(true);
        engine.RunFrame(1.0f / 60.0f);
        ASSERT_EQ(loads.size(), 1u) << "in the first frame";
        EXPECT_EQ(loads.front().first, "MySplash");
        EXPECT_FALSE(log.Contains("getRuanZhu"));
        // The preferences are kept between rounds, so this also shows that the channel replaces a
        // stored language: "none" leaves zh, "overseas" turns it into en and "hwedu" turns it
        // back.
        EXPECT_EQ(Preferences::GetString("lang"), channel == std::string("overseas") ? "en" : "zh");
    }
}

}  // namespace
