#pragma once
#include <filesystem>
#include <string_view>

namespace vuvad {

// A fresh directory under the system's temporary folder, removed with everything in it.
class ScopedTempDir {
public:
    explicit ScopedTempDir(std::string_view prefix = "vuvad-test");
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vuvad
