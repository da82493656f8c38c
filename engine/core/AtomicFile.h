#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vuvad {

// Writes the whole file through a temporary file beside it, flushed to disk and renamed over the
// target: a reader sees the old file or the new one, never a mix. Creates missing folders. Each
// write has a temporary of its own (process and sequence number), so two writers never share one.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Whether a file name is one of WriteFileAtomically's temporaries.
bool IsAtomicTemporary(const std::string& fileName);
// Removes temporaries a killed writer left in `folder`; only the folder's owner may call it.
// Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace vuvad
