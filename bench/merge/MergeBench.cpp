// Headless cost of merge play: one game second of a level played by the bot (60 frames, physics at
// 50 steps a second), and the load of the merge scene with its level built.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "ThreadClock.h"
#include "engine/input/InputSystem.h"
#include "game/bot/MergeBot.h"
#include "game/common/GameMode.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/merge/BallController.h"
#include "game/shell/GamePlayManager.h"

namespace {

using GameData::MyScripts::GamePlayManager;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::PlayerPrefsHandler;

constexpr float kFrame = bench::HeadlessGame::kFrame;

// The bot, with the time it takes kept apart from the game's.
class TimedBot final : public vuvad::InputSource {
public:
    void Poll(double gameTime) override {
        const double start = bench::ThreadSeconds();
        bot_.Poll(gameTime);
        seconds += bench::ThreadSeconds() - start;
    }
    double seconds = 0;

private:
    game::bot::MergeBot bot_;
};

// The merge scene at one level, played by the timed bot or by nobody.
struct Game {
    bench::HeadlessGame headless;
    vuvad::Engine& engine = headless.engine();
    TimedBot* timedBot = nullptr;
    Game(int level, bool bot) {
        PlayerPrefsHandler::SetCurrentMode(GameMode::Merge);
        PlayerPrefsHandler::SetCurrentLevel(GameMode::Merge, level);
        if (bot) timedBot = &engine.GetSystem<vuvad::InputSystem>()->AddSource<TimedBot>();
    }
    // Loads the scene, or says why the benchmark cannot run.
    bool Load(benchmark::State& state) {
        if (headless.Load(GameData::MyScripts::Scenes::GamePlay)) return true;
        state.SkipWithError("the merge scene does not load");
        return false;
    }
    static bool Running() {
        auto* m = GamePlayManager::Instance();
        return m && m->ballController && m->ballController->startRun;
    }
};

// One game second of level `range(0)` (0-based) while the ball runs; a level that ends is followed
// by the next, as in a real run. "bot ms" is the bot's share of each second and "game ms" the rest:
// the same play without the bot, both in this thread's CPU time. Every run plays the same seconds
// from the start of the level (the level, its finale and the start of the next), so runs differ
// only by the machine.
constexpr int kSecondsPlayed = 60;

void BM_MergeGameSecond(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), true);
    if (!game.Load(state)) return;
    game.headless.RunUntil(Game::Running);
    double total = 0;
    game.timedBot->seconds = 0;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        game.engine.RunFrames(60, kFrame);
        total += bench::ThreadSeconds() - start;
    }
    const double seconds = static_cast<double>(state.iterations());
    state.counters["bot ms"] = game.timedBot->seconds / seconds * 1e3;
    state.counters["game ms"] = (total - game.timedBot->seconds) / seconds * 1e3;
    // The level playing when the window ended (1-based): the same in every run, or they played
    // differently.
    state.counters["level at end"] = PlayerPrefsHandler::GetCurrentLevel(GameMode::Merge) + 1;
}
// Levels 1, 10 and 18, and 11 for the walls of boxes that burst one after another at its end.
BENCHMARK(BM_MergeGameSecond)
    ->Arg(0)
    ->Arg(9)
    ->Arg(10)
    ->Arg(17)
    ->Iterations(kSecondsPlayed)
    ->Unit(benchmark::kMillisecond);

// Parts of the bot's share: one look at the course and one plan over the road ahead of the ball in
// the middle of level 10.
void BM_BotPlan(benchmark::State& state) {
    Game game(9, true);
    if (!game.Load(state)) return;
    game.headless.RunUntil(Game::Running);
    game.engine.RunFrames(5 * 60, kFrame);
    const game::bot::CourseView view = game::bot::LookAtCourse();
    for (auto _ : state) benchmark::DoNotOptimize(game::bot::PlanSteering(view));
    state.counters["look us"] = [] {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(game::bot::LookAtCourse());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 100 * 1e6;
    }();
}
BENCHMARK(BM_BotPlan)->Unit(benchmark::kMicrosecond);

// Loading the merge scene and building level `range(0)` on its first frame.
void BM_MergeLevelLoad(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        if (!game.Load(state)) return;
        game.engine.RunFrame(kFrame);
    }
}
BENCHMARK(BM_MergeLevelLoad)->Arg(0)->Arg(17)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
