// Headless cost of rolling-ball play: one game second of a course played by the bot (60 frames,
// physics at 50 steps a second), and the load of the scene with its course laid.
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "game/bot/RollingBot.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/setup/GameSetup.h"

namespace {

using RollingBall::MyScripts::GamePlayManager;
using RollingBall::MyScripts::PlayerPrefsHandler;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kScene = "RollingBall";

struct Game {
    std::unique_ptr<vuvad::Engine> engine;
    explicit Game(int course, bool bot) {
        vuvad::Log::SetStderrEnabled(false);
        vuvad::Preferences::Close();
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        vuvad::Random::InitState(1);
        engine = std::make_unique<vuvad::Engine>();
        game::SetUpEngine(*engine);
        engine->settings().fixedDeltaTime = 0.02f;
        PlayerPrefsHandler::SetCurrentLevel(course);
        if (bot) engine->GetSystem<vuvad::InputSystem>()->AddSource<game::bot::RollingBot>();
    }
    ~Game() {
        engine.reset();
        vuvad::Preferences::Close();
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
    if (!game.engine->scenes().LoadSceneNow(kScene)) {
        state.SkipWithError("the rolling-ball scene does not load");
        return;
    }
    for (int i = 0; i < 600 && !Game::Rolling(); ++i) game.engine->RunFrame(kFrame);
    for (auto _ : state) game.engine->RunFrames(60, kFrame);
    state.counters["frames/s"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RollingGameSecond)->Arg(0)->Arg(9)->Arg(19)->Unit(benchmark::kMillisecond);

// Loading the scene and laying course `range(0)` on its first frame.
void BM_RollingCourseLoad(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        if (!game.engine->scenes().LoadSceneNow(kScene)) {
            state.SkipWithError("the rolling-ball scene does not load");
            return;
        }
        game.engine->RunFrame(kFrame);
    }
}
BENCHMARK(BM_RollingCourseLoad)->Arg(0)->Arg(19)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
