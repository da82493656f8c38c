#include <cinttypes>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/SceneData.h"
#include "engine/core/WorldHash.h"
#include "engine/ui/Button.h"
#include "game/common/GameMode.h"
#include "game/merge/BallController.h"
#include "game/shell/Controls.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace mergeplay {
namespace {

using game::bot::CourseView;
using game::bot::PlanSteering;
using vuvad::GameObject;
using vuvad::Vector3;

// ---- the planner, on roads written down ----

CourseView Road(int value) {
    CourseView v;
    v.seen = v.running = true;
    v.x = 0.1f;  // on a lane
    v.value = value;
    v.lateralSpeed = 14.0f;
    return v;
}

TEST(BotPlanner, SteersForMergesAndAwayFromWhatCosts) {
    using Item = CourseView::Item;
    struct Case {
        const char* what;
        CourseView view;
        int side;  // where the next step goes: -1 left, 0 on, 1 right
    };
    auto with = [](CourseView v, auto change) {
        change(v);
        return v;
    };
    Case cases[] = {
        {"an obstacle ahead", with(Road(8), [](CourseView& v) { v.areas.push_back({-1.8f, 1.8f, 8, 10, false}); }), 2},
        {"an equal ball on the left", with(Road(8), [](CourseView& v) { v.balls.push_back({-3, 10, 0.6f, 8}); }), -1},
        {"an unequal ball on the left", with(Road(8), [](CourseView& v) { v.balls.push_back({-3, 10, 0.6f, 4}); }), 0},
        {"the next value only after the equal one",
         with(Road(8), [](CourseView& v) {
             v.balls.push_back({3, 8, 0.6f, 16});
             v.balls.push_back({-3, 8, 0.6f, 8});
         }),
         -1},
        {"a hole ahead", with(Road(8), [](CourseView& v) { v.areas.push_back({-2.25f, 2.25f, 6, 10, true}); }), 2},
        {"a wall the ball has not reached, its ball on the right",
         with(Road(8), [](CourseView& v) {
             v.walls.push_back({16, 16});
             v.balls.push_back({3.5f, 9, 0.6f, 8});
         }),
         1},
        {"a row of obstacles that would end a 2, a shield on the left",
         with(Road(2), [](CourseView& v) {
             v.areas.push_back({-5, 5, 14, 16, false});
             v.items.push_back({Item::Kind::Shield, -3, 6});
         }),
         -1},
        {"an upgrade point worth more", with(Road(8), [](CourseView& v) {
             v.upgradeValue = 64;
             v.items.push_back({Item::Kind::Upgrade, 2.5f, 8});
         }),
         1},
        {"an upgrade point worth less", with(Road(128), [](CourseView& v) {
             v.upgradeValue = 64;
             v.items.push_back({Item::Kind::Upgrade, 0.5f, 8});
         }),
         -1},
        {"the ending: straight into the walls", with(Road(8), [](CourseView& v) {
             v.x = 2.1f;
             v.finale = 3.0f;
             v.balls.push_back({3, 8, 0.6f, 8});
         }),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float next = PlanSteering(c.view) - c.view.x;
        switch (c.side) {
            case 0: EXPECT_NEAR(next, 0.0f, 1e-4f); break;
            case 2: EXPECT_GT(std::abs(next), 0.2f); break;  // either side
            default: EXPECT_GT(next * static_cast<float>(c.side), 0.2f) << next;
        }
    }
}

// ---- the bot in the shipped scene ----

struct BotTest : MergePlayTest {};

TEST_F(BotTest, PlaysTheFirstLevelThroughTheScreenAndThePadAlone) {
    Start(0);
    GamePlayManager* manager = Manager();
    Frames(30);
    // The tap to play, once the stickman has rolled up into the ball, is the bot's: until then the
    // ball stands.
    auto* controller = manager->currentPlayer->GetComponent<GameData::MyScripts::BallController>();
    EXPECT_FALSE(controller->startRun);
    ASSERT_TRUE(RunUntil([&] { return controller->startRun; }, 4.0f));
    EXPECT_FALSE(manager->GetGamePlayUIManager()->controls->menuItems->activeSelf());
    // It merges its way to the end: the level is paid (its 500 coins and the 200 of the free card
    // it turns), and the next one is loaded.
    bool paidBeforeReload = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Manager() == manager && PlayerPrefsHandler::Coins() == 1700) paidBeforeReload = true;
            return bot->levelsPlayed() == 1;
        },
        60.0f));
    EXPECT_TRUE(paidBeforeReload);
    const game::bot::LevelRecord& r = bot->levels()[0];
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.outcome, "complete");
    EXPECT_GE(r.ballValue, 32);
    EXPECT_EQ(r.revivesUsed, 0);
    EXPECT_EQ(r.coins, 1700);
    EXPECT_GT(r.gameSeconds, 10.0);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(GameMode::Merge), 1);
    EXPECT_EQ(PlayerPrefsHandler::LevelsCounter(), 1);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->levelIndex(), 1);
    EXPECT_EQ(Errors(), "");
}

TEST_F(BotTest, TakesTheShieldFromTheScreenOnTheLaterLevels) {
    Start(12);
    Frames(1);
    GamePlayManager* manager = Manager();
    auto* hud = manager->GetGamePlayUIManager()->controls.get();
    ASSERT_TRUE(RunUntil([&] { return PlayerBall()->_shieldFlag; }, 3.0f));
    EXPECT_FALSE(hud->shieldBtn->gameObject().activeSelf());
    EXPECT_TRUE(RunUntil([&] { return manager->currentPlayer->GetComponent<GameData::MyScripts::BallController>()->startRun; }, 2.0f));
}

// A wall no ball reaches in time: the level is lost there. Offered a revive by the simulated
// host, the bot watches the video twice; the third time it declines and the level is played again.
TEST_F(BotTest, TakesTwoRevivesThenLetsTheLevelStartOver) {
    Start(0, true, true);
    Frames(1);
    // A stretch of course laid over the level's own road, with the wall in it.
    vuvad::Prefab blocked;
    blocked.name = blocked.file = "blocked";
    blocked.root = nlohmann::json::parse(R"({ "name": "Blocked", "components": [ { "type": "Course", "start": 12,
        "track": [["flat", 30]], "items": [["wall", 18, 2048], ["end", 38]] } ] })");
    ASSERT_TRUE(vuvad::Instantiate(blocked));
    GamePlayManager* manager = Manager();
    int overs = 0;
    bool wasOver = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Manager() == manager && manager->gameOverFlag && !wasOver) ++overs;
            wasOver = Manager() == manager && manager->gameOverFlag;
            return bot->levelsPlayed() >= 1;
        },
        60.0f));
    EXPECT_EQ(overs, 3);
    const game::bot::LevelRecord& r = bot->levels()[0];
    EXPECT_EQ(r.outcome, "over");
    EXPECT_EQ(r.revivesUsed, 2);
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.coins, 1000);
    // The level is played again from the start, and this time it is won.
    ASSERT_TRUE(LevelsPlayed(2, 60.0f));
    EXPECT_EQ(bot->levels()[1].outcome, "complete");
    EXPECT_EQ(bot->levels()[1].level, 0);
}

// ---- determinism ----

std::vector<std::uint64_t> HashesOfLevelOne(MergePlayTest& t) {
    t.Fresh();
    t.Start(0);
    std::vector<std::uint64_t> hashes;
    for (int second = 0; second < 20; ++second) {
        t.Frames(60);
        hashes.push_back(vuvad::WorldHash());
    }
    return hashes;
}

TEST_F(BotTest, TheSameRunGivesTheSameWorld) {
    const auto first = HashesOfLevelOne(*this);
    const auto second = HashesOfLevelOne(*this);
    EXPECT_EQ(first, second);
    // The world after 20 s of level 1 with seed 1, as this build plays it.
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, first.back());
    EXPECT_STREQ(text, "ca248e81919854c8") << "the world of level 1 changed; if on purpose, store the new hash";
}

}  // namespace
}  // namespace mergeplay
