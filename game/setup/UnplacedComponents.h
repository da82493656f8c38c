#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneData.h"

namespace game {

// Game component types that no scene or prefab holds on purpose, each with the reason.
const std::map<std::string, std::string, std::less<>>& DeliberatelyUnplaced();
// Built types still waiting for their scene, each with the part of the game that is to place it.
// Unlike the list above, an entry that has since been placed is not a problem.
const std::map<std::string, std::string, std::less<>>& AwaitingPlacement();

// One problem per game component type that no scene or prefab holds and that is not listed as
// deliberately unplaced, and one per listed type that is placed after all (the list went stale).
std::vector<vuvad::LoadError> CheckUnplacedComponents(const std::vector<std::string>& gameTypes,
                                                      const std::set<std::string, std::less<>>& placed);

}  // namespace game
