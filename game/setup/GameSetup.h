#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vuvad {
class Engine;
}

namespace game {

// The scenes of the build, in build-index order.
const std::vector<std::string>& BuildList();

// Registers every engine and game type and the asset loaders (once per process).
void RegisterAllTypes();

// Installs the engine services into a fresh engine and points it at the build list and the scene
// files under the assets folder.
void SetUpEngine(vuvad::Engine& engine);

}  // namespace game
