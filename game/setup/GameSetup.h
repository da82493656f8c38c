#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace vuvad {
class Engine;
}  // namespace vuvad

namespace game {

// The scenes of the build, in build-index order.
const std::vector<std::string>& BuildList();

// Registers every engine and game type and the asset loaders (once per process).
void RegisterAllTypes();

// Installs the engine services into a fresh engine, in the order the frame needs them, and points
// it at the build list and the scene files under the assets folder. Without an audio backend the
// sound is recorded, not played (headless runs and tests).
void SetUpEngine(vuvad::Engine& engine, std::unique_ptr<vuvad::AudioBackend> audio = nullptr);

}  // namespace game
