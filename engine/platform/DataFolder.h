#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vuvad {

// Where the game keeps its files: --data-dir, else $VUVAD_DATA_DIR, else $XDG_DATA_HOME/vuvad,
// else ~/.local/share/vuvad.
class DataFolder {
public:
    static std::filesystem::path Resolve(const std::optional<std::string>& commandLineDir);
    static void Set(std::filesystem::path dir);
    // The persistent data path the game's code reads; empty until set.
    static const std::filesystem::path& Path();
};

// The assets folder: the command line's, else $VUVAD_ASSETS_DIR, else the first of `candidates` that
// is a folder, else ./assets.
std::filesystem::path ResolveAssetsFolder(const std::optional<std::string>& commandLineDir,
                                          const std::vector<std::filesystem::path>& candidates);

// The folder of the running executable (empty if the system does not say).
std::filesystem::path ExecutableFolder();

}  // namespace vuvad
