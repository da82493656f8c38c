#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/core/DataChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "apps/common/AssetsLocation.h"
#include "game/setup/GameSetup.h"

// Loads every scene, prefab and data file of the game; one line per problem, non-zero on any.
int main(int argc, char** argv) {
    CLI::App app{"vuvad-lint: check the game's data files"};
    std::optional<std::string> assetsDir;
    app.add_option("--assets-dir", assetsDir, "Folder with the game's assets");
    CLI11_PARSE(app, argc, argv);

    auto root = apps::GameAssetsFolder(assetsDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "vuvad-lint: no assets folder at '%s'\n", root.c_str());
        return 2;
    }
    vuvad::Resources::SetRoot(root);
    // Problems are the output; what components would log while being checked is not.
    vuvad::Log::SetStderrEnabled(false);
    vuvad::Engine engine;
    game::SetUpEngine(engine);
    auto errors = vuvad::CheckAllData();
    for (auto& e : errors) std::printf("%s\n", e.ToString().c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "vuvad-lint: %zu problem(s)\n", errors.size());
        return 1;
    }
    return 0;
}
