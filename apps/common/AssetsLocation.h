#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/platform/DataFolder.h"

namespace apps {

// The game's data for the shipped programs: the command line's folder, else $VUVAD_ASSETS_DIR, else
// an installed copy (share/vuvad beside bin/), else — for programs still in the build tree they were
// built in — the source tree's assets.
inline std::filesystem::path GameAssetsFolder(const std::optional<std::string>& commandLineDir) {
    std::vector<std::filesystem::path> candidates;
    const auto exe = vuvad::ExecutableFolder();
    if (!exe.empty()) {
        candidates.push_back(exe / ".." / "share" / "vuvad");
        std::error_code ec;
        if (std::filesystem::equivalent(exe, VUVAD_BUILD_BIN_DIR, ec)) candidates.emplace_back(VUVAD_SOURCE_ASSETS_DIR);
    }
    return vuvad::ResolveAssetsFolder(commandLineDir, candidates);
}

}  // namespace apps
