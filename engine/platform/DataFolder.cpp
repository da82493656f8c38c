#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace vuvad {
namespace {
std::filesystem::path gDataPath;

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}
}  // namespace

std::filesystem::path DataFolder::Resolve(const std::optional<std::string>& commandLineDir) {
    if (commandLineDir && !commandLineDir->empty()) return *commandLineDir;
    if (auto d = Env("VUVAD_DATA_DIR")) return *d;
    if (auto x = Env("XDG_DATA_HOME")) return std::filesystem::path(*x) / "vuvad";
    if (auto h = Env("HOME")) return std::filesystem::path(*h) / ".local" / "share" / "vuvad";
    return std::filesystem::current_path() / "vuvad-data";
}

void DataFolder::Set(std::filesystem::path dir) { gDataPath = std::move(dir); }
const std::filesystem::path& DataFolder::Path() { return gDataPath; }

std::filesystem::path ResolveAssetsFolder(const std::optional<std::string>& commandLineDir,
                                          const std::vector<std::filesystem::path>& candidates) {
    if (commandLineDir && !commandLineDir->empty()) return *commandLineDir;
    if (auto d = Env("VUVAD_ASSETS_DIR")) return *d;
    std::error_code ec;
    for (const auto& candidate : candidates) {
        if (!candidate.empty() && std::filesystem::is_directory(candidate, ec))
            return std::filesystem::weakly_canonical(candidate, ec);
    }
    return std::filesystem::current_path() / "assets";
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace vuvad
