#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneData.h"

namespace GameData::MyScripts {

// The level list resource "Levels" (assets/resources/Levels.json):
//   { "levels": [ "levels/Level00", "levels/Level01", ... ] }
// Entry i names the prefab of the level of index i; a level's prefab is read when first asked for.
class Levels {
public:
    static constexpr const char* kAssetKind = "level list";
    static constexpr const char* ResourceName = "Levels";

    // The number of merge levels: the saved level number runs 0 to 17 and wraps to 0.
    static constexpr int MergeBallsTotalLevels = 18;
    // Entry n names the index of the level played as level n (parsed when read).
    static const std::array<std::string, MergeBallsTotalLevels> LevelsSequenceArray;

    std::vector<std::string> levels;

    int Count() const { return static_cast<int>(levels.size()); }
    // The level object of an index; null (with *error) when the index has no entry or its prefab
    // cannot be read.
    std::shared_ptr<vuvad::Prefab> Level(int index, std::string* error = nullptr) const;

    // Reads the list; false with the problems (each with its JSON path) when it is broken.
    static bool Parse(const std::string& text, const std::string& displayName, Levels& out,
                      std::vector<vuvad::LoadError>& errors);
    // Registers the "Levels" loader with Resources and the level list's check with the lint.
    static void Register();
    // What the lint reports about the shipped list: it must parse, hold one level per merge
    // level, and every level must build with a LevelBasedParams on its root.
    static std::vector<vuvad::LoadError> Check();
};

}  // namespace GameData::MyScripts
