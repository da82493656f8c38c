#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneData.h"

namespace vuvad {

// Checks of data files beyond scenes and prefabs (text resources, level lists...), run by the lint.
// Game modules add theirs when they register their types.
using DataCheck = std::function<std::vector<LoadError>()>;
void AddDataCheck(std::string name, DataCheck check);
const std::vector<std::pair<std::string, DataCheck>>& DataChecks();

// Loads every scene and prefab under the assets folder and runs every data check.
std::vector<LoadError> CheckAllData();

}  // namespace vuvad
