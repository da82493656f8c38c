#pragma once
#include <string>
#include <string_view>

// What vuvad-geo prints while a check runs. Every line goes to stdout at once, with any secret
// from the settings file (API keys, tokens) masked as "***".
namespace geo_tool {

// A status line of the check that did not also reach the engine log.
void PrintStatus(std::string_view line);
// Masks the settings file's secrets in any text before it is shown.
std::string Masked(std::string_view text);

}  // namespace geo_tool
