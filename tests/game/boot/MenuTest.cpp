/*
 * Drives the menu managers and buttons of the game's screens with a recording audio backend, a
 * recording URL handler and a scene builder that notes each load. MenuTest holds these parts and
 * the helpers that create and wake objects, and the derived fixtures add the panels or buttons
 * their tests need. A button release goes through OnClickEvents to the level manager and its
 * menus, while scene changes go through GamePlayUIManager or SharedUI to the engine's loader. The
 * tests read the outcome from which panels are active, which clips were played, what was logged
 * and which scenes were loaded at what game time.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/PointerEvents.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/host/HostTypes.h"
#include "game/merge/BallController.h"
#include "game/merge/MergeTypes.h"
#include "game/shell/BootTypes.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/MergeFlowTypes.h"
#include "game/shell/OnClickEvents.h"
#include "game/shell/SharedUI.h"
#include "game/shell/ShellTypes.h"
#include "game/shell/SoundController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace vuvad;
using namespace GameData::MyScripts;

namespace {

struct MenuTest : ::testing::Test, test::EngineFixture {
    ScopedTempDir dir{"vuvad-menus"};
    LogCapture log;
    // Not owned: the audio system installed in the constructor takes the backend over, and this
    // pointer is kept to count its events.
    NullAudioBackend* audio = nullptr;
    std::vector<std::pair<std::string, double>> loads;  // scene, game time
    // Builds a loaded scene's objects (none unless a test says so).
    std::function<void(const std::string&, std::vector<GameObject*>&)> build;

    MenuTest() {
        RegisterAudioTypes();
        game::host::RegisterHostTypes();
        RegisterShellTypes();
        RegisterBootTypes();
        auto backend = std::make_unique<NullAudioBackend>();
        // The pointer is taken before the move below, which leaves backend empty.
        audio = backend.get();
        InstallAudio(engine, std::move(backend));
        Preferences::Open(dir.Path() / "prefs.json");
        // The order matters, because SharedUI refers to scenes by their position in this list:
        // MySplash is 0 and GamePlay is 1.
        engine.scenes().SetBuildList({"MySplash", "GamePlay", "InfiniteZone", "RollingBall", "health"});
        // Loads are recorded.
        engine.scenes().SetBuilder([this](const std::string& name, std::vector<GameObject*>& roots, std::string*) {
            loads.emplace_back(name, engine.clock().time);
            if (build) build(name, roots);
            return true;
        });
    }
    ~MenuTest() override {
        // The objects go first, while the preferences are still open and the engine, which belongs
        // to a base class, is still alive.
        engine.DestroyAllNow(true);
        Preferences::Close();
        // The handler that ButtonsTest installs captures the test object, so it must not stay
        // behind after the test.
        SetUrlHandler(nullptr);
    }
    // Creates an object with one component and lets it wake only after setUp has filled in its
    // fields, as a loaded scene would. Tests use this where waking reads those fields, such as a
    // manager's menu lists; fields set on the returned pointer come too late for that.
    template <class T>
    T* Woken(const std::string& name, const std::function<void(T&)>& setUp = {}) {
        engine.SuspendAwake();
        auto* o = GameObject::Create(name);
        T* c = o->AddComponent<T>();
        if (setUp) setUp(*c);
        engine.ResumeAwake({o});
        return c;
    }
    GameObject* Panel(const std::string& name, bool active = true) {
        auto* o = GameObject::Create(name);
        o->SetActive(active);
        return o;
    }
    // Creates the sound controller that the click and pop-up sounds go through. Its clips are
    // named "click" and "popup", the names that Plays counts, and playOnAwake is off so that
    // waking adds no plays to those counts.
    SoundController* Sound() {
        return Woken<SoundController>("Sound", [](SoundController& s) {
            auto* fx = GameObject::Create("Effects", &s.gameObject().transform())->AddComponent<AudioSource>();
            auto* extra = GameObject::Create("Extra", &s.gameObject().transform())->AddComponent<AudioSource>();
            fx->playOnAwake = extra->playOnAwake = false;
            s.soundAudioSource = fx;
            s.extraAudioSource = extra;
            s.btnClickSound = AudioClip::Create("click", std::vector<float>(2000, 0.1f));
            s.popupSound = AudioClip::Create("popup", std::vector<float>(2000, 0.1f));
        });
    }
    std::size_t Plays(const std::string& clip) const { return audio->Count(AudioEvent::Kind::Play, clip); }
};

// The members are initialised from top to bottom after the MenuTest constructor, so the types are
// registered and the panels exist before menus is woken with them; keep menus last. Two entries
// share the name "Twin" to test duplicates, and the RemoveAdsPopup panel starts active to show
// that waking leaves sub menus alone.
struct SceneMenusTest : MenuTest {
    GameObject* hud = Panel("HUD");
    GameObject* complete = Panel("LevelComplete");
    GameObject* twinA = Panel("TwinA", false);
    GameObject* twinB = Panel("TwinB", false);
    GameObject* settings = Panel("SettingsPopup", false);
    GameObject* removeAds = Panel("RemoveAdsPopup", true);
    GamePlayUIManager* menus = Woken<GamePlayUIManager>("UI", [this](GamePlayUIManager& m) {
        m.allMenus = {{"HUD", hud}, {"LevelComplete", complete}, {"Twin", twinA}, {"Twin", twinB}};
        m.subMenus = {{"Settings", settings}, {"RemoveAdsPopup", removeAds}};
    });
};

TEST_F(SceneMenusTest, WakingHidesMenusButLeavesSubMenus) {
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(complete->activeSelf());
    EXPECT_TRUE(removeAds->activeSelf());
}

TEST_F(SceneMenusTest, SwitchingShowsOneAndAnActiveOneIsOnlyLogged) {
    menus->SwitchMenu("HUD");
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_TRUE(menus->GetActiveMenu("HUD"));
    // With HUD already active, the next switch to HUD has to return early: it logs the name and
    // leaves this second panel showing.
    complete->SetActive(true);  // shown by someone else
    log.Clear();
    menus->SwitchMenu("HUD");
    EXPECT_TRUE(complete->activeSelf()) << "nothing is hidden when the menu is already shown";
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"HUD"});

    // With a repeated name, switching shows the first entry and GetMenu returns it, but closing
    // hides both entries.
    menus->SwitchMenu("Twin");
    EXPECT_TRUE(twinA->activeSelf());
    EXPECT_FALSE(twinB->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_EQ(menus->GetMenu("Twin"), twinA);
    twinB->SetActive(true);
    menus->CloseMenu("Twin");
    EXPECT_FALSE(twinA->activeSelf());
    EXPECT_FALSE(twinB->activeSelf());

    menus->SwitchMenu("hud");  // names are exact
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "No Menu Found! hud"));
    EXPECT_FALSE(menus->GetActiveMenu("HUD"));
    EXPECT_EQ(menus->GetMenu("hud"), nullptr);
}

TEST_F(SceneMenusTest, SubMenusShowOneWithThePopupSound) {
    Sound();
    menus->SubMenu("Settings");
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_FALSE(removeAds->activeSelf());
    EXPECT_EQ(Plays("popup"), 1u);
    // An unknown name still hides the open sub menu, but as nothing is shown no sound is played
    // and the count stays at 1.
    menus->SubMenu("Nope");
    EXPECT_FALSE(settings->activeSelf());
    EXPECT_EQ(Plays("popup"), 1u);
}

TEST_F(SceneMenusTest, StartModeReportsPlayStoresTheModeAndLoadsItsScene) {
    Sound();
    // The scene change needs a GameManager and the play report needs the host bridge; the next
    // test leaves both out.
    Woken<GameManager>("GM", [](GameManager& gm) { gm.isTesting = false; });
    Woken<game::host::Constant>("Constant");
    menus->StartMode("InfiniteZone");
    Frames(1);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::Infinite);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].first, "InfiniteZone");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "changeState2"));
    EXPECT_EQ(Plays("click"), 1u);
}

// The mode is stored even though no scene can be loaded. The two calls together give three
// warnings and no play report.
TEST_F(MenuTest, LeavingWithoutGameManagerOrBridgeWarnsInsteadOfCrashing) {
    auto* menus = Woken<GamePlayUIManager>("UI");
    menus->PlayRollingBall();
    menus->StartMode("RollingBall");
    Frames(1);
    EXPECT_EQ(PlayerPrefsHandler::CurrentMode(), GameMode::RollingBall);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 3u);
    EXPECT_FALSE(log.Contains("changeState"));
}

// The shared panels are children of the SharedUI object, so they survive loads with it.
struct SharedMenusTest : MenuTest {
    GameObject* loading = nullptr;
    GameObject* shop = nullptr;
    // Wakes a SharedUI with two hidden panels of its own. Its shop panel goes by the name "HUD" on
    // purpose, the same name as the scene's menu in the link test, so that the test can tell which
    // list was searched first. A second call points loading and shop at the new object's panels.
    SharedUI* Shared() {
        return Woken<SharedUI>("SharedUI", [this](SharedUI& s) {
            loading = GameObject::Create("SharedLoading", &s.gameObject().transform());
            shop = GameObject::Create("SharedShop", &s.gameObject().transform());
            loading->SetActive(false);
            shop->SetActive(false);
            s.allMenus = {{"Loading", loading}, {"HUD", shop}};
        });
    }
};

TEST_F(SharedMenusTest, CreationShowsLoadingAndSurvivesLoads) {
    SharedUI* s = Shared();
    EXPECT_EQ(SharedUI::Instance(), s);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(s->gameObject().persistent());
    // The index starts at 1, which is GamePlay in the build list.
    EXPECT_EQ(s->GetNextSceneIndex(), 1);
}

TEST_F(SharedMenusTest, LinksOnlyInTheMergeSceneAndPrefersItsMenus) {
    SharedUI* s = Shared();
    // A Ref and not a plain pointer, since each load builds a new HUD and the old one goes away
    // with its scene.
    Ref<GameObject> sceneHud;
    build = [&](const std::string&, std::vector<GameObject*>& roots) {
        GameObject* hud = GameObject::Create("SceneHUD");
        auto* ui = GameObject::Create("UI");
        ui->AddComponent<GamePlayUIManager>()->allMenus = {{"HUD", hud}};
        sceneHud = hud;
        roots = {hud, ui};
    };
    for (const char* scene : {"InfiniteZone", "GamePlay"}) {
        SCOPED_TRACE(scene);
        engine.scenes().LoadSceneNow(scene);
        // Both rounds start with the shop hidden and the loading panel shown. In InfiniteZone the
        // scene's manager is not linked, so "HUD" opens the shop; in GamePlay it is linked, so the
        // scene's HUD opens and the shop stays hidden. The scene's HUD is off before the switch
        // because its manager hides its menus on waking.
        shop->SetActive(false);
        loading->SetActive(true);
        s->SwitchMenu("HUD");
        const bool merge = scene == std::string("GamePlay");
        EXPECT_EQ(s->gamePlayUIManager.get() != nullptr, merge);
        EXPECT_EQ(sceneHud->activeSelf(), merge) << "the linked manager's menu comes first";
        EXPECT_EQ(shop->activeSelf(), !merge);
        EXPECT_FALSE(loading->activeSelf());
    }
    s->SwitchMenu("Loading");  // only in the own list: both lists are hidden first
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(sceneHud->activeSelf());
    EXPECT_TRUE(s->GetActiveMenu("Loading"));
    s->HideAll();
    EXPECT_FALSE(loading->activeSelf());
    s->SwitchMenu("Missing");
    EXPECT_TRUE(log.ContainsAt(LogLevel::Info, "No Menu Found! Missing"));
}

TEST_F(SharedMenusTest, SceneIndexNamesAndDelayedSwitches) {
    SharedUI* s = Shared();
    s->SetNextSceneIndex(3);
    // The name "health" leaves the index at 3, although that scene is in the build list at
    // position 4. MySplash and GamePlay do change it.
    s->SetNextSceneIndex(std::string("health"));
    EXPECT_EQ(s->GetNextSceneIndex(), 3);
    s->SetNextSceneIndex(std::string("MySplash"));
    EXPECT_EQ(s->GetNextSceneIndex(), 0);
    s->SetNextSceneIndex(std::string("GamePlay"));
    EXPECT_EQ(s->GetNextSceneIndex(), 1);

    // Each call starts its own two-second delay, and a second call neither cancels nor restarts
    // the first. The calls come at 0 and 0.5 s, so the loads are due at 2.0 and 2.5 s, and the 180
    // frames run here make 3 s. The second delay also has to last through the first load, which it
    // can because the SharedUI object is persistent.
    s->SwitchScene();
    Frames(30);  // 0.5 s
    s->SwitchScene();
    Frames(150);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].first, "GamePlay");
    EXPECT_NEAR(loads[0].second, 2.0, 0.02);
    EXPECT_NEAR(loads[1].second, 2.5, 0.02);
}

TEST_F(SharedMenusTest, SubMenusNeedALinkedManager) {
    SharedUI* s = Shared();
    s->SubMenu("Settings");
    s->CloseSubMenu();  // nothing linked: nothing happens
    GameObject* popup = Panel("Popup", false);
    GameObject* other = Panel("Other", true);
    auto* menus = Woken<GamePlayUIManager>("UI", [&](GamePlayUIManager& m) {
        m.subMenus = {{"Settings", popup}, {"Other", other}};
    });
    // Links the manager by hand, as no scene is loaded in this test.
    s->GameplayUIActivated(menus);
    // A sound controller is present, so the count of zero below means that no sound was asked for
    // and not that there was nothing to play it.
    Sound();
    s->SubMenu("Settings");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(Plays("popup"), 0u) << "the shared panels open pop-ups silently";
    s->CloseSubMenu();
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(SharedMenusTest, TheNewestReplacesAndTheOldOneGoes) {
    SharedUI* first = Shared();
    // The Ref turns false once its object is destroyed, so it can be asked about the first
    // SharedUI when the plain pointer can no longer be used.
    Ref<GameObject> firstObject(&first->gameObject());
    SharedUI* second = Shared();
    // The second SharedUI is the instance from now on; the frame lets the removal of the first
    // object take effect.
    Frames(1);
    EXPECT_EQ(SharedUI::Instance(), second);
    EXPECT_FALSE(firstObject);
}

// Records opened URLs instead of opening them. The handler returns true, so the caller sees the
// URL as opened.
struct ButtonsTest : MenuTest {
    std::vector<std::string> opened;
    ButtonsTest() {
        SetUrlHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Presses and releases a new button with the given name. The count is compared after the press
    // and raised after the release, so each call also confirms that the release before it gave
    // exactly one click. Sound() has to be called first, and the last release of a test is left
    // for the test itself to check.
    void Release(const std::string& buttonName) {
        auto* b = Woken<OnClickEvents>("Button", [&](OnClickEvents& e) { e.buttonName = buttonName; });
        b->OnPointerDown(PointerEventData{});
        EXPECT_EQ(Plays("click"), clicks) << "pressing does nothing";
        b->OnPointerUp(PointerEventData{});
        ++clicks;
    }
    std::size_t clicks = 0;
};

TEST_F(ButtonsTest, EveryReleaseClicksRateUsOpensTheStorePage) {
    Sound();
    // Five releases give five clicks, but a single URL is opened, the one for "RateUs".
    for (const char* name : {"Play", "MoreGames", "PrivacyPolicy", "Anything", "RateUs"}) Release(name);
    EXPECT_EQ(Plays("click"), 5u);
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.vuvadazav.ballmerge2048"});
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 0u);
}

TEST_F(ButtonsTest, MenuButtonsWithoutALevelManagerWarn) {
    Sound();
    for (const char* name : {"SceneReset", "HideBreakTheWallPopup", "HideSubMenu", "Settings", "RemoveAdsPopup",
                             "BallsSkinsSelection"}) {
        // Cleared in each round, so that every name has to produce the warning itself and cannot
        // pass on an earlier one.
        log.Clear();
        Release(name);
        EXPECT_TRUE(log.ContainsAt(LogLevel::Warning, "no level manager")) << name;
    }
}

}  // namespace

namespace {

// The break-the-wall pop-up closes at once and the ball rolls on a second later, through the
// level manager's current player.
TEST_F(ButtonsTest, ClosingTheWallPopupResumesTheBallASecondLater) {
    // The ball needs physics and the merge components, which the MenuTest constructor does not set
    // up. They have to be registered before the objects below are created.
    RegisterPhysicsTypes();
    InstallPhysics(engine);
    RegisterMergeFlowTypes();
    RegisterMergeTypes();
    GameObject* popup = Panel("BreakTheWallPopup");
    GameObject* other = Panel("Other");
    auto* menus = Woken<GamePlayUIManager>("UI", [&](GamePlayUIManager& m) {
        m.subMenus = {{"BreakTheWallPopup", popup}, {"Other", other}};
    });
    auto* level = Woken<GamePlayManager>("Level", [&](GamePlayManager& g) { g.uiManager = menus; });
    level->set_enabled(false);  // no level is built here
    // The level manager was registered as the instance when it woke and stays so while disabled,
    // which the button depends on to reach the menus and the player.
    ASSERT_EQ(GamePlayManager::Instance(), level);
    BallController* ball = nullptr;
    auto* body = Woken<Rigidbody>("Player", [&](Rigidbody& rb) {
        // The ball starts out held: a kinematic body is not moved by forces. Resuming has to clear
        // this flag and set startRun.
        rb.isKinematic = true;
        ball = rb.gameObject().AddComponent<BallController>();
    });
    level->currentPlayer = &body->gameObject();

    // The button sits in the pop-up it closes.
    engine.SuspendAwake();
    // Release cannot be used here because this button needs a parent. Letting go of it deactivates
    // its own object along with the pop-up, so the test also shows that the one-second delay
    // outlasts that.
    auto* b = GameObject::Create("Close", &popup->transform())->AddComponent<OnClickEvents>();
    b->buttonName = "HideBreakTheWallPopup";
    engine.ResumeAwake({&b->gameObject()});
    b->OnPointerUp(PointerEventData{});
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    // The two checks bracket the delay: 54 frames are 0.9 s, when the ball must still be held, and
    // 8 more make 62 frames or about 1.03 s, when it must be rolling.
    Frames(54);  // 0.9 s
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(ball->startRun);
    Frames(8);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(ball->startRun);
    // No sound controller was created in this test, and the release has to get by without one and
    // without a warning.
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 0u);
}

}  // namespace
