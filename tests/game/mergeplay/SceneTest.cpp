/*
 * Checks that the shipped GamePlay scene holds the objects the game looks up by name or by
 * reference, and that its levels start in the right state. The tests start without the bot, so
 * nothing taps and a level stays at its tap to play. Two of them walk through several saved levels
 * and call Fresh() before each Start(), which gives every pass a new engine, empty progress and an
 * empty log. The last one starts the mode a second time within one engine, since the choice of
 * ending depends on the earlier run.
 */
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLookup.h"
#include "game/cameras/PerfectCameraController.h"
#include "game/common/Names.h"
#include "game/merge/BallController.h"
#include "game/merge/MagnetPowerUp.h"
#include "game/shell/Controls.h"
#include "game/shell/CurrencyCounter.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/LevelBasedParams.h"
#include "game/shell/Levels.h"
#include "game/shell/PopUpUI.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace mergeplay {
namespace {

using GameData::MyScripts::BallController;
using GameData::MyScripts::Controls;
using GameData::MyScripts::PerfectCameraController;
using vuvad::GameObject;
using vuvad::Transform;

struct SceneTest : MergePlayTest {
    static bool Has(const Transform& root, const char* path) { return root.Find(path) != nullptr; }
};

// Names in the scene data and names in the code are tied together only by their text, so a renamed
// object shows up here instead of as a missing pointer during play. ASSERT guards what later lines
// dereference, and EXPECT lets the remaining lookups still be reported.
TEST_F(SceneTest, HoldsEverythingTheLevelFlowAndTheHudLookUp) {
    Start(0, false);
    Frames(1);
    GamePlayManager* m = Manager();
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->uiManager && m->ballController && m->oldCamera && m->playerPositions && m->levelFailTrigger);
    // With no children, the object's own position is the start point, and the level test below
    // compares the player's position with it.
    EXPECT_EQ(m->playerPositions->childCount(), 0) << "one start point serves every level";
    EXPECT_EQ(m->levelFailTrigger->tag(), GameData::MyScripts::Tags::LevelFailTrigger);
    // The size is asserted first because the next line indexes both entries.
    ASSERT_EQ(m->endingScenes.size(), 2u);
    EXPECT_TRUE(m->endingScenes[0] && m->endingScenes[1]);
    EXPECT_TRUE(m->oldCamera->GetComponent<PerfectCameraController>());

    // The HUD and every child the HUD's component finds by name.
    auto* ui = m->uiManager.get();
    Controls* hud = ui->controls.get();
    ASSERT_TRUE(hud);
    ASSERT_TRUE(hud->touchPad && hud->menuItems && hud->ballUpgradeBtn && hud->shieldBtn && hud->magnetBtn &&
                hud->mergeModeBtn && hud->infiniteModeBtn && hud->magnetEffectTimer && hud->levelNoText &&
                hud->highScoreText && hud->currentScoreText && hud->highScoreNotification);
    for (vuvad::Button* b : {hud->ballUpgradeBtn.get(), hud->shieldBtn.get(), hud->magnetBtn.get()}) {
        EXPECT_TRUE(vuvad::FindWidget<vuvad::Text>(b->transform(), "FreeText")) << b->gameObject().name();
        EXPECT_TRUE(vuvad::FindWidget<vuvad::Text>(b->transform(), "PriceText")) << b->gameObject().name();
    }
    EXPECT_TRUE(vuvad::FindWidget<vuvad::Text>(hud->ballUpgradeBtn->transform(), "Text"));
    EXPECT_TRUE(vuvad::FindWidget<vuvad::Text>(hud->magnetEffectTimer->transform(), "TimerText"));
    // Only the direct parent is compared: the two score texts must hang from some object other
    // than the HUD's own.
    EXPECT_NE(hud->highScoreText->transform().parent(), &hud->transform());
    EXPECT_NE(hud->currentScoreText->transform().parent(), &hud->transform());
    EXPECT_TRUE(vuvad::FindDeep(hud->menuItems->transform(), "TapToPlay")->gameObject().GetComponent<vuvad::Button>());

    // Every menu and pop-up the game asks for by name, and their roles.
    for (const char* menu : {GameData::MyScripts::Menus::HUD, GameData::MyScripts::Menus::LevelComplete, GameData::MyScripts::Menus::RevivePopup,
                             GameData::MyScripts::Menus::BallsSkinsSelection})
        EXPECT_TRUE(ui->GetMenu(menu)) << menu;
    for (const char* sub : {GameData::MyScripts::Menus::Settings, GameData::MyScripts::Menus::RemoveAdsPopup,
                            GameData::MyScripts::Menus::BreakTheWallPopup, GameData::MyScripts::Menus::NoVideo})
        EXPECT_TRUE(ui->GetSubMenu(sub)) << sub;
    GameObject* revive = ui->GetMenu(GameData::MyScripts::Menus::RevivePopup);
    // The tag must repeat the name the menu is fetched by, so the two have to be changed together.
    EXPECT_EQ(revive->GetComponent<GameData::MyScripts::PopUpUI>()->popupTag, GameData::MyScripts::Menus::RevivePopup);
    EXPECT_TRUE(vuvad::FindWidget<vuvad::Text>(revive->transform(), GameData::MyScripts::PopUpUI::CounterTextPath));
    EXPECT_EQ(ui->GetMenu(GameData::MyScripts::Menus::LevelComplete)->GetComponent<GameData::MyScripts::PopUpUI>()->popupTag,
              GameData::MyScripts::Menus::LevelComplete);

    // The coin counter and its effect.
    auto* coins = GameData::MyScripts::CurrencyCounter::Instance();
    ASSERT_TRUE(coins && coins->cashText && coins->coinsEffect && coins->coinsEffectTargetPos);
    // Empty progress starts with 1000 coins. The bot's test builds on the same figure: 1000 + 500
    // for the level + 200 for the card = 1700.
    EXPECT_EQ(coins->cashText->text, "1000");
    Transform* coinsAnimator = coins->coinsEffect->transform().Find("CoinsAnimator");
    ASSERT_TRUE(coinsAnimator);
    EXPECT_TRUE(coinsAnimator->gameObject().GetComponent<vuvad::Animator>()->HasState("CoinsDisappear"));

    // The player: ball stack, movement, magnet child and camera target.
    GameObject& player = *m->currentPlayer;
    EXPECT_EQ(player.GetComponent<GameData::MyScripts::PlayerBallMerge>()->playerBalls.size(), 11u);
    auto* controller = player.GetComponent<BallController>();
    ASSERT_TRUE(controller->magnetPowerUp && controller->cameraTarget);
    // The magnet is reachable through the controller although its object is inactive, and it must
    // start that way.
    EXPECT_FALSE(controller->magnetPowerUp->gameObject().activeSelf());
    EXPECT_EQ(Errors(), "");
}

// The saved level number n also gives the manager's level index and the level object's name. A
// failed ASSERT ends the whole loop, so the levels after it go unchecked, while a failed EXPECT
// lets the loop go on.
TEST_F(SceneTest, EveryLevelIsSetUpWithTheCameraOnThePlayerAndAnEndingAtItsEnd) {
    for (int n = 0; n < GameData::MyScripts::Levels::MergeBallsTotalLevels; ++n) {
        SCOPED_TRACE("saved level " + std::to_string(n));
        Fresh();
        Start(n, false);
        // The player's ball takes over only after the stickman has rolled up, so its position
        // means nothing before this. With no bot to tap, the ball then waits and the menu items
        // checked below are still shown.
        ASSERT_TRUE(PastRunUp());
        GamePlayManager* m = Manager();
        ASSERT_TRUE(m && m->currentLevel);
        EXPECT_EQ(m->levelIndex(), n);
        char name[16];
        // Two digits with a leading zero: n = 3 gives "Level03". The 16 bytes hold "Level", up to
        // ten digits and the closing zero.
        std::snprintf(name, sizeof name, "Level%02d", n);
        EXPECT_EQ(m->currentLevel->gameObject().name(), name);
        // Compared exactly, without a tolerance, because the waiting ball must not have moved from
        // the start point.
        EXPECT_EQ(m->currentPlayer->transform().position(), m->playerPositions->position());
        EXPECT_EQ(m->oldCamera->GetComponent<PerfectCameraController>()->target.get(),
                  m->ballController->cameraTarget.get());
        // The first run of a game shows the level's first ending (the scene's own when the level
        // names none), where the level record says.
        ASSERT_TRUE(m->endingScene);
        EXPECT_TRUE(m->endingScene->activeSelf());
        // The ending carries the last part of the prefab's path: "a/b/End" gives "End". For a path
        // without a slash, rfind returns npos, and npos + 1 wraps to 0, which keeps the whole
        // name.
        if (const std::string* named = m->currentLevel->GetEndingScenePrefab(0))
            EXPECT_EQ(m->endingScene->name(), named->substr(named->rfind('/') + 1));
        else
            EXPECT_EQ(m->endingScene.get(), m->endingScenes[0].get());
        // Holds in both cases above, since the scene's second ending has no place in a first run.
        EXPECT_FALSE(m->endingScenes[1]->activeSelf());
        EXPECT_EQ(m->endingScene->transform().position(), m->currentLevel->GetEndingScenePoint(0)->position());
        EXPECT_TRUE(m->uiManager->GetActiveMenu(GameData::MyScripts::Menus::HUD));
        EXPECT_TRUE(m->uiManager->controls->menuItems->activeSelf());
        EXPECT_EQ(Errors(), "");
        // Errors() collects only the error level, so warnings are turned into failures separately.
        for (const auto& w : logs.Texts(vuvad::LogLevel::Warning)) ADD_FAILURE() << w;
    }
}

// Nothing is played between the two starts, so the change of ending comes from starting the mode
// again and not from winning the level.
TEST_F(SceneTest, TheNextLevelStandsTheOtherEndingAtItsEnd) {
    // Level 0 ends in the scene's set-ups; level 9 names its own.
    for (int level : {0, 9}) {
        SCOPED_TRACE("saved level " + std::to_string(level));
        Fresh();
        Start(level, false);
        Frames(2);
        GameObject* first = Manager()->endingScene.get();
        ASSERT_TRUE(first);
        // The name is copied before StartMode(), and the manager is fetched again after it, so
        // that nothing held from the first start is used once the level has been replaced.
        const std::string firstName = first->name();
        GameData::MyScripts::GameManager::Instance()->StartMode();
        Frames(2);
        GamePlayManager* m = Manager();
        ASSERT_TRUE(m->endingScene && m->endingScene->activeSelf());
        EXPECT_NE(m->endingScene->name(), firstName);
        EXPECT_EQ(m->endingScene->transform().position(), m->currentLevel->GetEndingScenePoint(1)->position());
        // Only a level that names no second ending falls back on the scene's pair, where the first
        // must be off and the second shown. For a level with its own, the name and position above
        // are the whole check.
        if (!m->currentLevel->GetEndingScenePrefab(1)) {
            EXPECT_FALSE(m->endingScenes[0]->activeSelf());
            EXPECT_EQ(m->endingScene.get(), m->endingScenes[1].get());
        }
    }
}

}  // namespace
}  // namespace mergeplay
