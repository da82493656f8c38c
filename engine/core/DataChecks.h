#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneData.h"

namespace vuvad {

// Checks of data files beyond scenes and prefabs (text resources, level lists...), run by the lint.
// Game modules add theirs when they register their types.
using DataCheck = std::function<std::vector<LoadError>()>;
void AddDataCheck(std::string name, DataCheck check);
const std::vector<std::pair<std::string, DataCheck>>& DataChecks();

// The component type names that some scene or prefab under the assets folder holds. Files that do
// not parse are left out (their own checks report them).
std::set<std::string, std::less<>> ComponentTypesInData();

// Loads every scene and prefab under the assets folder and runs every data check.
std::vector<LoadError> CheckAllData();

}  // namespace vuvad
