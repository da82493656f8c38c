// An hour of infinite mode played by the bot, headless, in game time (60 frames a second, physics at
// 50 steps a second). Prints, per game minute, the resident memory, the mean cost of a frame (wall
// clock and this thread's CPU time), the most patches alive at once and the objects (game objects
// and components) alive at its end; then the growth of memory after the first minute and the last
// minute's frame cost and objects against the second's. The objects are the load-free figure: the
// frame cost of a shared machine moves with what else runs.
//
//   bench_infinite [--minutes N] [--seed S]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "HeadlessGame.h"
#include "ThreadClock.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "game/bot/InfiniteBot.h"
#include "game/infinite/PatchHandler.h"
#include "game/common/GameMode.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"

namespace {

constexpr float kFrame = bench::HeadlessGame::kFrame;
constexpr int kFramesPerMinute = 60 * 60;

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Minute {
    double rssMb = 0, wallMs = 0, cpuMs = 0;
    int livePatches = 0;
    std::size_t objects = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int minutes = 60, seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--minutes")) minutes = std::max(2, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--seed")) seed = std::atoi(argv[i + 1]);
    }
    using GameData::MyScripts::GameMode;
    using GameData::MyScripts::ModeName;
    using GameData::MyScripts::PlayerPrefsHandler;
    bench::HeadlessGame game(seed);
    vuvad::Engine& engine = game.engine();
    PlayerPrefsHandler::SetCurrentMode(GameMode::Infinite);
    auto& bot = engine.GetSystem<vuvad::InputSystem>()->AddSource<game::bot::InfiniteBot>();
    if (!game.Load(ModeName(GameMode::Infinite))) {
        std::fprintf(stderr, "bench_infinite: the infinite scene does not load\n");
        return 1;
    }

    std::printf("%6s %10s %12s %12s %8s %8s\n", "minute", "rss MB", "frame ms", "frame cpu ms", "patches", "objects");
    std::vector<Minute> table;
    for (int m = 1; m <= minutes; ++m) {
        Minute row;
        double wall = 0, cpu = 0;
        for (int f = 0; f < kFramesPerMinute; ++f) {
            const auto w0 = std::chrono::steady_clock::now();
            const double c0 = bench::ThreadSeconds();
            engine.RunFrame(kFrame);
            cpu += bench::ThreadSeconds() - c0;
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
            if (f % 60 == 0)
                row.livePatches = std::max(
                    row.livePatches, static_cast<int>(vuvad::FindObjectsOfType<GameData::MyScripts::PatchHandler>(true).size()));
        }
        row.rssMb = ResidentMegabytes();
        row.wallMs = wall * 1000.0 / kFramesPerMinute;
        row.cpuMs = cpu * 1000.0 / kFramesPerMinute;
        row.objects = vuvad::ObjectTable::LiveCount();
        table.push_back(row);
        std::printf("%6d %10.2f %12.4f %12.4f %8d %8zu\n", m, row.rssMb, row.wallMs, row.cpuMs, row.livePatches,
                    row.objects);
        std::fflush(stdout);
    }

    const game::bot::InfiniteSummary s = bot.Summary();
    int maxLive = 0;
    for (const Minute& r : table) maxLive = std::max(maxLive, r.livePatches);
    const Minute& second = table[1];
    const Minute& last = table.back();
    std::printf("rss growth after minute 1: %.2f MB\n", last.rssMb - table.front().rssMb);
    std::printf("frame cost, minute %d against minute 2: %+.1f %% (cpu %+.1f %%)\n", minutes,
                (last.wallMs / second.wallMs - 1.0) * 100.0, (last.cpuMs / second.cpuMs - 1.0) * 100.0);
    std::printf("objects alive, minute %d against minute 2: %zu and %zu\n", minutes, last.objects, second.objects);
    std::printf("most patches alive: %d; created %d, destroyed %d; runs %zu; highest %s\n", maxLive, s.patchesCreated,
                s.patchesDestroyed, s.runs.size(), s.highestLabel.c_str());
    return 0;
}
