#pragma once
#include <vector>

#include "engine/core/SceneData.h"

namespace GameData::MyScripts {

// Registers the course loader of the merge levels and its check for the lint.
void RegisterMergeContentTypes();

// What the lint reports about the shipped levels' courses: each must read, generate and build.
std::vector<vuvad::LoadError> CheckLevelCourses();

}  // namespace GameData::MyScripts
