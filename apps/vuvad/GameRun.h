#pragma once
#include <string>
#include <vector>

#include "RunOptions.h"
#include "UserSettings.h"

namespace vuvad {
class Engine;
}
class SimulatedHost;

// One run of the game: start-up, frames, shutdown. The window front end and the headless runner
// both drive it.
class GameRun {
public:
    explicit GameRun(const RunOptions& options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Sets up files, the engine and the first scene; false when the game cannot start.
    bool Start();
    void Frame(float seconds);
    // Saves preferences and tells components the application quits.
    void Shutdown();
    bool WriteSummary(const std::string& path) const;

    vuvad::Engine& engine();
    // The simulated host of a `--host sim` run, else null.
    const SimulatedHost* simulatedHost() const;
    long framesRun() const { return framesRun_; }
    // The data folder's settings.json, as read at Start.
    const UserSettings& userSettings() const { return settings_; }
    // Levels the bot has finished (0 without --bot).
    int levelsPlayed() const;

private:
    RunOptions options_;
    struct Impl;
    Impl* impl_;
    long framesRun_ = 0;
    bool shutDown_ = false;
    UserSettings settings_;
};
