#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace geo_tool {

// Reads a settings object into a check's component through its registered field readers; every
// problem comes back with the path of the key it concerns ("key 'apiEndpoints/0/timeout': ...").
std::vector<std::string> ApplySettings(vuvad::Component& component, const nlohmann::json& settings);

}  // namespace geo_tool
