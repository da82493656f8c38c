/*
 * Checks which buttons each host channel shows and what the language button and the age badge do.
 * The table test asks ButtonMgr::ShownFor directly. The others call Live to install a simulated
 * host and the bridge, create buttons with Make, and run one frame so that the buttons take their
 * state from the channel. The transport, the preferences and the language are shared by the whole
 * process, which is why they are reset around each test.
 */
#include <gtest/gtest.h>

#include "SimulatedHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/host/ButtonMgr.h"
#include "game/host/Constant.h"
#include "game/host/HostTypes.h"
#include "game/host/LocalizationManager.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;
using game::host::BTN;
using game::host::ButtonMgr;
using game::host::Constant;
using game::host::LocalizationManager;

namespace {

struct ChannelButtonsTest : ::testing::Test, vuvad::test::EngineFixture {
    std::shared_ptr<SimulatedHost> sim;
    ChannelButtonsTest() {
        game::host::RegisterHostTypes();
        Preferences::Close();
        LocalizationManager::Reset();
    }
    ~ChannelButtonsTest() override {
        Host::SetTransport(nullptr);
        LocalizationManager::Reset();
        Preferences::Close();
    }
    void Live(const std::string& channel) {
        SimulatedHost::Settings s;
        s.channel = channel;
        sim = std::make_shared<SimulatedHost>(s);
        // Installed before the Constant is added, so the bridge finds a host as soon as it wakes.
        Host::SetTransport(sim);
        GameObject::Create("Bridge")->AddComponent<Constant>();
    }
    GameObject* Make(BTN kind) {
        auto* o = GameObject::Create("Btn");
        o->AddComponent<Image>();
        o->AddComponent<Button>();
        // The member name holds the kind of button, not the object's name, and has to be set
        // before the first frame applies the visibility.
        o->AddComponent<ButtonMgr>()->name = kind;
        return o;
    }
};

// Which buttons each channel shows: one row per channel, columns in the order of `kinds`.
TEST_F(ChannelButtonsTest, VisibilityFollowsTheChannelTable) {
    const BTN kinds[] = {BTN::MOREGAME, BTN::YINSI, BTN::KEFU, BTN::EXIT, BTN::AGE, BTN::LANG, BTN::INSTALL};
    struct Row {
        const char* channel;
        std::array<bool, 7> shown;
    };
    // Read against kinds, the hw row shows YINSI, EXIT, AGE and LANG and hides the other three.
    const Row rows[] = {
        {"none", {false, false, true, true, true, false, false}},
        {"overseas", {false, false, false, true, false, false, false}},
        {"hw", {false, true, false, true, true, true, false}},
        {"oppo", {true, true, false, true, true, false, false}},
        {"vivo", {false, true, true, true, true, false, false}},
        {"hwedu", {false, true, true, true, true, false, false}},
    };
    for (const Row& row : rows)
        for (std::size_t i = 0; i < std::size(kinds); ++i)
            EXPECT_EQ(ButtonMgr::ShownFor(kinds[i], row.channel, true), row.shown[i])
                << row.channel << " kind " << static_cast<int>(kinds[i]);
    // The rows above pass true as the last argument; with false the REWARD button is hidden.
    EXPECT_FALSE(ButtonMgr::ShownFor(BTN::REWARD, "hw", false));
}

TEST_F(ChannelButtonsTest, LanguageButtonOnHwTogglesTheStoredLanguage) {
    Live("hw");
    GameObject* lang = Make(BTN::LANG);
    GameObject* kefu = Make(BTN::KEFU);
    Frames(1);
    EXPECT_TRUE(lang->activeSelf());
    EXPECT_FALSE(kefu->activeSelf());
    // A known starting value: the first click must then store en and the second must lead back to
    // zh.
    Preferences::SetString(LocalizationManager::LangKey, "zh");
    lang->GetComponent<Button>()->Click();
    EXPECT_EQ(Preferences::GetString(LocalizationManager::LangKey), "en");
    EXPECT_EQ(LocalizationManager::GetInstance().language, "en");
    lang->GetComponent<Button>()->Click();
    EXPECT_EQ(LocalizationManager::GetInstance().language, "zh");
}

TEST_F(ChannelButtonsTest, AgeBadgeShowsThePictureOfTheHostsAge) {
    Live("xiaomi");
    GameObject* age = Make(BTN::AGE);
    Frames(1);
    ASSERT_TRUE(age->activeSelf());
    // Live sets no age, so the simulated host reports its default, and the last part of the
    // picture's name is that age.
    EXPECT_EQ(age->GetComponent<Image>()->sprite.name, "My/Textrues/8");
}

}  // namespace
