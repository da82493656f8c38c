#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vuvad {

// Writes the whole file through a temporary file beside it, flushed to disk and renamed over the
// target: a reader sees the old file or the new one, never a mix. Creates missing folders.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace vuvad
