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

    // Makes this process the folder's one owner until it exits (an advisory lock on a file in
    // it), then removes the temporaries a killed owner left. False and the reason ("data folder
    // D is in use by process N") when another process owns it.
    // A folder this process may not write (read-only) is not claimed: nothing can be written there,
    // so there is nothing to own. Claim then succeeds and ReadOnly() says so.
    static bool Claim(const std::filesystem::path& dir, std::string* why);
    // The folder claimed last cannot be written: whatever the game keeps lasts only as long as it runs.
    static bool ReadOnly();
    // Gives the folder up (tests; the lock otherwise lasts as long as the process).
    static void Release();
    // A private copy of the folder's files for a tool that must not write the owner's files; the
    // caller removes it. Empty and the reason on failure.
    static std::filesystem::path CopyForReading(const std::filesystem::path& dir, std::string* why);
};

// The assets folder: the command line's, else $VUVAD_ASSETS_DIR, else the first of `candidates` that
// is a folder, else ./assets.
std::filesystem::path ResolveAssetsFolder(const std::optional<std::string>& commandLineDir,
                                          const std::vector<std::filesystem::path>& candidates);

// The folder of the running executable (empty if the system does not say).
std::filesystem::path ExecutableFolder();

}  // namespace vuvad
