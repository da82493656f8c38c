// Headless cost of rolling-ball play: one game second of a course played by the bot (60 frames,
// physics at 50 steps a second), and the load of the scene with its course laid.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"
#include "engine/input/InputSystem.h"
#include "game/bot/RollingBot.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"

namespace {

using RollingBall::MyScripts::GamePlayManager;
using RollingBall::MyScripts::PlayerPrefsHandler;

constexpr float kFrame = bench::HeadlessGame::kFrame;
constexpr const char* kScene = "RollingBall";

// The rolling-ball scene at one course, played by the bot or by nobody.
struct Game {
    bench::HeadlessGame headless;
    vuvad::Engine& engine = headless.engine();
    Game(int course, bool bot) {
        PlayerPrefsHandler::SetCurrentLevel(course);
        if (bot) engine.GetSystem<vuvad::InputSystem>()->AddSource<game::bot::RollingBot>();
    }
    // Loads the scene, or says why the benchmark cannot run.
    bool Load(benchmark::State& state) {
        if (headless.Load(kScene)) return true;
        state.SkipWithError("the rolling-ball scene does not load");
        return false;
    }
    static bool Rolling() {
        auto* m = GamePlayManager::Instance();
        return m && m->gameStartFlag;
    }
};

// One game second of course `range(0)` (0-based) while the ball rolls; a course that ends is
// followed by the next, as in a real run.
void BM_RollingGameSecond(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), true);
    if (!game.Load(state)) return;
    game.headless.RunUntil(Game::Rolling);
    for (auto _ : state) game.engine.RunFrames(60, kFrame);
    state.counters["frames/s"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RollingGameSecond)->Arg(0)->Arg(9)->Arg(19)->Unit(benchmark::kMillisecond);

// Loading the scene and laying course `range(0)` on its first frame.
void BM_RollingCourseLoad(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        if (!game.Load(state)) return;
        game.engine.RunFrame(kFrame);
    }
}
BENCHMARK(BM_RollingCourseLoad)->Arg(0)->Arg(19)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
