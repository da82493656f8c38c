#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneData.h"
#include "engine/math/Vector2.h"

namespace GameData::MyScripts {

// What the data rules of a patch template look at.
struct PatchTemplateData {
    std::vector<vuvad::Vector2> objectsRelatedToScale;
    std::vector<vuvad::Vector2> objectsSetLimit;
    int placementPoints = 0;
    int gapPieces = 0;
};

// Every size index needs an entry in both tables; a size may use no more points than the template
// has; the objects drawn for a size (at most the limit's y less 1) must fit its points, or the
// draw of a free point never ends; and the shortest size's gap needs all its pieces.
std::vector<std::string> PatchTemplateProblems(const PatchTemplateData& data);

// The lint's check of the shipped template, "infinite/Patch".
std::vector<vuvad::LoadError> CheckPatchTemplate();

}  // namespace GameData::MyScripts
