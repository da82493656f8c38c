#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vuvad {

// Largest data file (preferences, scenes, prefabs, text resources, settings) the game reads.
inline constexpr std::size_t kDataFileLimit = 4u << 20;
// Deepest nesting of arrays and objects a data file may have; checked while parsing, so no
// recursive walk over the document can run out of stack.
inline constexpr int kJsonDepthLimit = 128;

// The whole file, read only if it is a regular file no larger than `limit` bytes (a device or a
// pipe in its place never blocks the game). nullopt and a reason (without the file's name: "not a regular file") otherwise.
std::optional<std::string> ReadDataFile(const std::filesystem::path& path, std::string* why,
                                        std::size_t limit = kDataFileLimit);

// Parses JSON with the nesting limited; any failure of the library becomes the reason.
std::optional<nlohmann::json> ParseDataJson(std::string_view text, bool allowComments, std::string* why,
                                            int depthLimit = kJsonDepthLimit);

}  // namespace vuvad
