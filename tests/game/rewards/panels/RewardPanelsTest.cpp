/*
 * Plays the reward screens after a level in the shipped merge scene: cards, the multiplier wheel,
 * the ball-skin shop and the saved ghost. Tests reach the level-complete screen through
 * ToLevelComplete, press its buttons with Tap and wait with RunUntil for videos, payouts and the
 * reload into the next level. Coins gather in CurrencyCounter's cashReward while the panels are
 * open and arrive in the saved balance with the payout. A reload is noticed by the GamePlayManager
 * being a different object. Videos finish through Callbacks, which some tests also call directly
 * to imitate late or stray grants.
 */
#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/core/Preferences.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLookup.h"
#include "game/common/Names.h"
#include "game/host/LocalizationManager.h"
#include "game/host/LocalizationText.h"
#include "game/misc/Ghost.h"
#include "game/rewards/Callbacks.h"
#include "game/rewards/panels/BallsSkinsHandler.h"
#include "game/rewards/panels/BallsSkinsSelection.h"
#include "game/rewards/panels/Card.h"
#include "game/rewards/panels/CardReward.h"
#include "game/rewards/panels/MiniWheel.h"
#include "game/rewards/panels/RewardValue.h"
#include "game/shell/CurrencyCounter.h"
#include "game/shell/GameManager.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace {

using namespace game::rewards;
using GameData::MyScripts::CurrencyCounter;
using GameData::MyScripts::GameManager;
using mergeplay::GamePlayManager;
using mergeplay::PlayerPrefsHandler;
using vuvad::GameObject;

// The merge scene as shipped, with the simulated host (3 s videos), taken to the level-complete
// screen and through its panels by their buttons.
struct RewardPanelsTest : mergeplay::MergePlayTest {
    GameObject* complete = nullptr;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vuvad-panels-" + std::to_string(::getpid()));

    RewardPanelsTest() {
        std::filesystem::create_directories(dir);
        // Set before a level starts, so that a ghost saved at its end lands in this directory.
        vuvad::DataFolder::Set(dir);
        // The language is shared state and the shop test toggles it, so it is reset both before
        // and after a test.
        game::host::LocalizationManager::Reset();
    }
    ~RewardPanelsTest() override {
        // The data folder is pointed away before its directory is deleted.
        vuvad::DataFolder::Set({});
        std::filesystem::remove_all(dir);
        game::host::LocalizationManager::Reset();
    }

    // Leaves complete pointing at the screen that Find, Wheel, Cards and SkipCards search, so it
    // has to run before them. The ASSERT inside ends this helper alone, which is also why it
    // returns void.
    void ToLevelComplete(bool videos = true) {
        Start(0, false, videos);
        Frames(30);
        Manager()->GameComplete(0.1f);
        complete = Manager()->uiManager->GetMenu(GameData::MyScripts::Menus::LevelComplete);
        ASSERT_TRUE(RunUntil([&] { return complete->activeInHierarchy(); }, 1.0f));
    }
    GameObject* Find(std::string_view name) const {
        // Searches below the level-complete screen and gives null when there is no such name; Tap
        // turns that into a test failure.
        vuvad::Transform* t = vuvad::FindDeep(complete->transform(), name);
        return t ? &t->gameObject() : nullptr;
    }
    MiniWheel* Wheel() const { return complete->GetComponentInChildren<MiniWheel>(true); }
    CardReward* Cards() const { return complete->GetComponentInChildren<CardReward>(true); }
    static void Tap(GameObject* button) {
        ASSERT_TRUE(button && button->activeInHierarchy());
        // Clicks through the Button component instead of calling the panel's method, so the wiring
        // made in the scene is tested as well.
        button->GetComponent<vuvad::Button>()->Click();
    }
    long Videos() const {
        // Without a simulated host the list is empty and the count is 0.
        auto names = sim ? sim->CallNames() : std::vector<std::string>{};
        return std::count(names.begin(), names.end(), "openVideo");
    }
    // From the cards straight to the wheel, as "Next" does once a card is turned.
    void SkipCards() {
        Find("Cards")->SetActive(false);
        Find("Wheel")->SetActive(true);
        Frames(1);
    }
    // Holds the pointer over the segment paying `multiplier` for the next frame's look.
    void PointAt(int multiplier) {
        // Copying the segment's own local rotation onto the pointer avoids fixed angles in the
        // test. If several segments pay the same multiplier the last one found wins; if none does,
        // the pointer stays where it was.
        MiniWheel* wheel = Wheel();
        for (RewardValue* s : wheel->gameObject().GetComponentsInChildren<RewardValue>())
            if (s->multiplierValue == multiplier) wheel->pointer->SetLocalEulerAngles(s->transform().localEulerAngles());
        Frames(1);
    }
    // The old pointer is compared but never dereferenced, because its object may be gone by now.
    // While the scene has no manager this stays false, so waiting on it ends only with the new
    // level.
    bool Reloaded(GamePlayManager* before) const { return Manager() && Manager() != before; }
};

// Stopping the wheel over x3 with 500 coins at stake reads "+ 1500"; what it pays depends on how it
// is stopped: a video or a free stop pay the segment, declining pays the plain reward.
TEST_F(RewardPanelsTest, TheWheelPaysTheSegmentUnderThePointer) {
    struct Row {
        const char* how;
        int coinsAfter;
        long videos;
    };
    // The balance starts at 1000. Paying the x3 segment adds 3 * 500 for 2500, while declining
    // adds the plain 500 for 1500.
    const Row rows[] = {{"video", 2500, 1}, {"free stop", 2500, 0}, {"declined", 1500, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        // The table holds absolute balances and video counts, so each row needs its own fresh
        // start.
        Fresh();
        ToLevelComplete();
        SkipCards();
        PointAt(3);
        EXPECT_EQ(Wheel()->rewardTextMiniGame->text, "+ 1500");
        // Taken before the tap, since the reload it causes replaces the manager.
        GamePlayManager* level = Manager();
        const std::string how = row.how;
        if (how == "free stop") GameManager::Instance()->isFreeStop = true;
        Tap(Find(how == "declined" ? "NoThanks" : "Collect"));
        ASSERT_TRUE(RunUntil([&] { return Reloaded(level); }, 20.0f)) << "the payout starts the next level";
        EXPECT_EQ(PlayerPrefsHandler::Coins(), row.coinsAfter);
        EXPECT_EQ(Videos(), row.videos);
        EXPECT_FALSE(GameManager::Instance()->isFreeStop) << "a free stop is used once";
        EXPECT_EQ(Errors(), "");
    }
}

// A video success reported twice, or a refusal after the collect, pays the wheel only once.
TEST_F(RewardPanelsTest, TheWheelPaysOnce) {
    ToLevelComplete();
    SkipCards();
    PointAt(2);
    Tap(Find("Collect"));
    // The simulated video takes 3 s, so 5 s leave room for it to end and for the wheel to pay.
    ASSERT_TRUE(RunUntil([&] { return Wheel()->paid(); }, 5.0f));
    EXPECT_FALSE(Find("Collect")->GetComponent<vuvad::Button>()->interactable());
    // Imitates the host reporting the same success a second time.
    Callbacks::RewardedAdWatched();
    Tap(Find("NoThanks"));
    // x2 on 500 gives 1000. A second payment of the segment, or the plain reward from declining,
    // would change this amount.
    EXPECT_EQ(CurrencyCounter::Instance()->cashReward, 1000);
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Warning, "has paid already"));
}

TEST_F(RewardPanelsTest, WithoutAVideoTheWheelSaysSoAndKeepsSwinging) {
    ToLevelComplete(/*videos=*/false);
    SkipCards();
    Tap(Find("Collect"));
    EXPECT_TRUE(Manager()->uiManager->GetSubMenu("NoVideo")->activeSelf());
    // The wheel has to stay playable after a failed request, so its animator keeps running and
    // nothing counts as paid.
    EXPECT_TRUE(Wheel()->GetComponent<vuvad::Animator>()->enabled());
    EXPECT_FALSE(Wheel()->paid());
}

// The level stays on its panels for as long as the player takes; the first card is free, the
// others need a video each, every turned card adds its coins, and the wheel pays the sum.
TEST_F(RewardPanelsTest, CardsTurnFreeThenForVideosAndTheLevelWaitsForThePayout) {
    ToLevelComplete();
    GamePlayManager* level = Manager();
    // The condition is never true, so this simply lets 6 s of game time pass.
    RunUntil([] { return false; }, 6.0f);
    EXPECT_FALSE(Reloaded(level)) << "no reload while the player picks";

    CardReward* cards = Cards();
    Card* first = cards->cards[0].get();
    Card* second = cards->cards[1].get();
    // The bonuses are read from the cards, not assumed, so the sums below hold whatever coins the
    // cards were given.
    const int bonuses = first->coinBonus + second->coinBonus;
    Tap(&first->gameObject());
    Tap(&first->gameObject());
    EXPECT_EQ(Videos(), 0) << "the first card is free; a second tap on it does nothing";
    ASSERT_TRUE(RunUntil([&] { return Find("Next")->activeSelf(); }, 3.0f));
    EXPECT_TRUE(first->rewardIcon->gameObject().activeSelf());
    EXPECT_FALSE(first->questionIcon->gameObject().activeSelf());
    // Once the free card is used, the remaining ones lock and show their video background.
    EXPECT_TRUE(second->IsLocked());
    EXPECT_TRUE(second->rewardedAdBg->gameObject().activeSelf());

    Tap(&second->gameObject());
    EXPECT_EQ(Videos(), 1);
    ASSERT_TRUE(RunUntil([&] { return second->IsClicked(); }, 5.0f));
    // Next went active after the first card and has to disappear again until the second one has
    // added its coins.
    EXPECT_FALSE(Find("Next")->activeSelf()) << "the panel cannot be left while a card still pays";
    ASSERT_TRUE(RunUntil([&] { return Find("Next")->activeSelf(); }, 3.0f));
    // The level's 500 plus both bonuses: this sum, not the bare 500, is what the wheel now has at
    // stake.
    EXPECT_EQ(CurrencyCounter::Instance()->cashReward, 500 + bonuses);

    Tap(Find("Next"));
    ASSERT_TRUE(Wheel()->isActiveAndEnabled());
    // Declining pays the sum once, without a multiplier, so the final balance is the starting 1000
    // plus that sum.
    Tap(Find("NoThanks"));
    ASSERT_TRUE(RunUntil([&] { return Reloaded(level); }, 20.0f));
    EXPECT_EQ(PlayerPrefsHandler::Coins(), 1000 + 500 + bonuses);
}

TEST_F(RewardPanelsTest, ACardGrantWithNoPanelOrNoSuchCardIsIgnored) {
    Start(0, false, true);
    Frames(30);
    // Imitates a card video that ends while no card panel is on screen: the grant finds nobody to
    // give to and has to log it instead of failing.
    Callbacks::ADType = Callbacks::CardRewardString;
    Callbacks::RewardedAdWatched();
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Warning, "found no CardReward"));

    Manager()->GameComplete(0.1f);
    complete = Manager()->uiManager->GetMenu(GameData::MyScripts::Menus::LevelComplete);
    ASSERT_TRUE(RunUntil([&] { return complete->activeInHierarchy(); }, 1.0f));
    CardReward* cards = Cards();
    cards->OnCardButtonClick(7);
    // The index is also set by hand, so the grant meets an index out of range whatever the click
    // above did with it.
    cards->clickedButtonIndex = 7;
    Callbacks::RewardedAdWatched();
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Warning, "there is no card 7"));
    // Time passes before the check, so that a card turned with a delay by either call would be
    // seen.
    Frames(150);
    for (const auto& card : cards->cards) EXPECT_FALSE(card->IsClicked());
    EXPECT_EQ(Errors(), "");
}

// The shop: a locked skin offers its video and leaves the ball as it is; the video unlocks it (its
// bit alone) and the ball wears it; an unlocked skin is worn at once, and again on the next level.
TEST_F(RewardPanelsTest, SkinsAreBoughtWithVideosAndWornOnTheBall) {
    Start(0, false, true);
    Frames(30);
    Manager()->uiManager->SwitchMenu(GameData::MyScripts::Menus::BallsSkinsSelection);
    GameObject* panel = Manager()->uiManager->GetMenu(GameData::MyScripts::Menus::BallsSkinsSelection);
    auto* shop = panel->GetComponent<BallsSkinsSelection>();
    auto* handler = Manager()->currentPlayer->GetComponent<BallsSkinsHandler>();
    ASSERT_TRUE(shop && handler);

    shop->SelectBall(7);
    EXPECT_TRUE(shop->tapToTryBtn->activeSelf());
    EXPECT_FALSE(shop->selectedBtn->activeSelf());
    // -1 is the answer while the ball wears none of the shop's skins.
    EXPECT_EQ(handler->ShownSkin(), -1);
    shop->RightArrowClicked();
    // Skin 7 is child 1 of this container, an offset of six, and the right arrow brings this page
    // into view.
    vuvad::Transform* label = shop->ballsButtonsContainer1->GetChild(1)->Find("LockedText");
    // The key is compared because the visible text depends on the language.
    EXPECT_EQ(label->gameObject().GetComponent<game::host::LocalizationText>()->key, BallsSkinsSelection::LockedKey);
    EXPECT_EQ(shop->ballsButtonsContainer1->GetChild(1)->gameObject().GetComponent<vuvad::Image>()->sprite,
              shop->selectedSprite);

    shop->ShowRewardedAd();
    ASSERT_TRUE(RunUntil([&] { return handler->ShownSkin() == 7; }, 5.0f));
    // Skin n is bit n of the mask, so skin 7 alone gives 1 << 7 = 128; another bit set would mean
    // that a second skin was unlocked.
    EXPECT_EQ(PlayerPrefsHandler::BallSkinsUnlocked(), 1 << 7);
    EXPECT_TRUE(shop->selectedBtn->activeSelf());
    // The label takes a frame to follow its new key, and again after the language changes below.
    Frames(1);
    EXPECT_EQ(label->gameObject().GetComponent<vuvad::Text>()->text, "已解锁");
    game::host::LocalizationManager::ToggleLanguage();
    Frames(1);
    EXPECT_EQ(label->gameObject().GetComponent<vuvad::Text>()->text, "Unlocked");

    shop->SelectBall(2);
    EXPECT_EQ(handler->ShownSkin(), 7) << "looking at a locked skin changes nothing";
    shop->CloseBallsSkinsSelection();
    EXPECT_TRUE(Manager()->uiManager->GetActiveMenu(GameData::MyScripts::Menus::HUD));

    GamePlayManager* level = Manager();
    GameManager::Instance()->StartMode();
    // Waits for the player as well as the manager, because the new manager can exist before its
    // ball does.
    ASSERT_TRUE(RunUntil([&] { return Reloaded(level) && Manager()->currentPlayer; }, 2.0f));
    Frames(2);
    EXPECT_EQ(Manager()->currentPlayer->GetComponent<BallsSkinsHandler>()->ShownSkin(), 7);
    EXPECT_EQ(Errors(), "");
}

// A level played to its end leaves the runner's path in the data folder's ghost file.
TEST_F(RewardPanelsTest, APlayedLevelSavesItsGhost) {
    Start(0);
    // Completed or lost, both count as the end of the run here.
    ASSERT_TRUE(RunUntil([&] { return Manager()->gameCompleteFlag || Manager()->gameOverFlag; }, 60.0f));
    const auto file = dir / "Ghost";
    ASSERT_TRUE(std::filesystem::exists(file));
    auto* ghost = Manager()->currentPlayer->GetComponent<Ghost>();
    // A lower bound rather than an exact count, as the length of the run is not fixed.
    EXPECT_GT(ghost->_lastReplayList.size(), 300u) << "one shot per physics step of the run";
    // The run goes towards +z, so a smaller z in the first shot shows that the shots are kept in
    // the order they were taken.
    EXPECT_LT(ghost->_lastReplayList.front()._posMark.z, ghost->_lastReplayList.back()._posMark.z);
    EXPECT_TRUE(logs.Contains("File Location: " + file.string()));
}

}  // namespace
