#pragma once
#include <vector>

#include "engine/core/SceneData.h"

namespace RollingBall::MyScripts {

// Registers the course loader and its data check (idempotent).
void RegisterRollingCourseTypes();

// Builds every shipped course and reports what is wrong with it: its own problems (no finish, a
// piece that cannot stand, no path), a course without revive points, and the objects it makes.
std::vector<vuvad::LoadError> CheckRollingCourses();

}  // namespace RollingBall::MyScripts
