#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimulatedHost.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "tests/support/TempDir.h"

namespace vuvad::test {

// The game as the runner sets it up, on the shipped assets, with a fresh preferences file, the
// recording audio backend and, when asked, the simulated Android host.
struct BootWorld {
    LogCapture log;
    ScopedTempDir dir{"vuvad-boot"};
    std::unique_ptr<Engine> engine;
    std::shared_ptr<SimulatedHost> host;
    NullAudioBackend* audio = nullptr;

    BootWorld();
    ~BootWorld();

    // A new launch over the same preferences (the previous engine goes first).
    void Launch(std::optional<SimulatedHost::Settings> sim = std::nullopt, const std::string& firstScene = "MySplash",
                const std::string& inputScript = "");
    void Seconds(double seconds, float dt = 1.0f / 60.0f);
    // Runs frames until `done` holds or `limit` seconds of game time have passed.
    bool RunUntil(const std::function<bool()>& done, double limit, float dt = 1.0f / 60.0f);
    const std::vector<std::string>& history() const;
    std::string activeScene() const;
    GameObject* Find(const std::string& path) const;  // "Root/Child", inactive objects included
    std::size_t Played(const std::string& clip) const;
};

// Registers what the game registers plus this module's types (idempotent).
void RegisterBootModule();

}  // namespace vuvad::test
