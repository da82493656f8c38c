/*
 * Turns the command line into run options and plays the game in a window or headless. A windowed
 * run is handed to RunWindowed and its exit code is passed on. A headless run works out how many
 * frames to play, steps the game by a fixed time, and then shuts down, writes the summary if asked
 * and checks the level target. Exit code 1 means a step of the run failed, 2 a bad mix of options
 * and 3 too few levels.
 */
#include <cstdio>

#include <CLI/CLI.hpp>

#include "GameRun.h"
#include "WindowRun.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

int main(int argc, char** argv) {
    CLI::App app{"VuvadAzav 2048"};
    RunOptions o;
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_option("--frames", o.frames, "Frames to run (headless)")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "Game seconds to run (headless)")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-seconds", o.frameSeconds, "Length of one headless frame")->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed of the game's random numbers");
    app.add_option("--data-dir", o.dataDir, "Folder for preferences and saved files");
    app.add_option("--assets-dir", o.assetsDir, "Folder with the game's assets");
    app.add_option("--log-file", o.logFile, "Also append the log to this file");
    app.add_option("--scene", o.scene, "Start in this scene instead of the first");
    app.add_option("--summary-json", o.summaryJson, "Write a summary of the run (headless)");
    app.add_option("--host", o.host, "Native host: none (desktop build) or sim (simulated Android host)")
        ->check(CLI::IsMember({"none", "sim"}));
    app.add_option("--channel", o.channel, "Distribution channel the simulated host reports");
    app.add_option("--age", o.age, "Age rating the simulated host reports");
    app.add_option("--screenshot", o.screenshot, "Render --frames frames in the window and save the last as PNG");
    app.add_option("--input", o.inputScript, "Scripted input timeline to play");
    app.add_option("--mode", o.mode, "Start in this mode's scene, skipping the health and splash screens")
        ->check(CLI::IsMember({"merge", "infinite", "rolling"}));
    app.add_flag("--bot", o.bot, "Let the bot play the mode's levels (headless)");
    app.add_flag("--no-location-checks", o.noLocationChecks, "Turn every network location check off");
    app.add_option("--levels", o.levels, "With --bot: stop once this many levels have ended")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    // Refused rather than ignored, because without the simulated host nothing would report these
    // values.
    if ((o.channel || o.age) && o.host != "sim") {
        std::fprintf(stderr, "vuvad: --channel and --age need --host sim\n");
        return 2;
    }

    if (!o.headless) {
        GameRun run(o);
        if (!run.Start()) return 1;
        int rc = RunWindowed(run, o);
        run.Shutdown();
        return rc;
    }
    if (o.levels && !o.bot) {
        std::fprintf(stderr, "vuvad: --levels needs --bot\n");
        return 2;
    }
    // With --levels, --frames (or --seconds) is only a cap: about three minutes a level by default.
    if (o.levels && !o.frames && !o.seconds) o.frames = *o.levels * 3 * 60 * 60;
    // With the default frame length of 1/60 s, 600 frames are ten seconds of game time.
    if (!o.frames && !o.seconds) o.frames = 600;

    GameRun run(o);
    if (!run.Start()) return 1;
    const float dt = static_cast<float>(o.frameSeconds);
    // False when --levels was not given, so the check after the run cannot fail then.
    auto levelsDone = [&] { return o.levels && run.levelsPlayed() >= *o.levels; };
    if (o.levels) {
        // --frames wins when both limits are given. Adding 0.5 rounds to the nearest frame: 10 s
        // at 1/60 s is 600 even if the division gives 599.9999.
        const long cap = o.frames ? *o.frames : static_cast<long>(*o.seconds / o.frameSeconds + 0.5);
        for (long i = 0; i < cap && !levelsDone() && !vuvad::Application::quitRequested(); ++i) run.Frame(dt);
    } else if (o.frames) {
        for (int i = 0; i < *o.frames && !vuvad::Application::quitRequested(); ++i) run.Frame(dt);
    } else {
        long count = static_cast<long>(*o.seconds / o.frameSeconds + 0.5);
        for (long i = 0; i < count && !vuvad::Application::quitRequested(); ++i) run.Frame(dt);
    }
    // Shutdown comes before the summary, so warnings and errors logged during the quit are counted
    // in it.
    run.Shutdown();
    if (o.summaryJson && !run.WriteSummary(*o.summaryJson)) return 1;
    // Tested after the summary is written, so a run that fell short still leaves its figures
    // behind. A quit asked for by the game before the target also ends here.
    if (o.levels && !levelsDone()) {
        std::fprintf(stderr, "vuvad: the bot ended %d of %d levels before the frame cap\n", run.levelsPlayed(), *o.levels);
        return 3;
    }
    return 0;
}
