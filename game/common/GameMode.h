#pragma once
#include <string>
#include <string_view>

#include "engine/core/FieldCodec.h"

namespace GameData::MyScripts {

// The play modes, numbered as the progress store keeps them. A stored number outside 0..2 stays as
// it is: it names no mode, so every "is this mode" test says no and every name or scene falls back
// to merge mode's.
enum class GameMode : int { Merge = 0, Infinite = 1, RollingBall = 2 };

constexpr int ModeNumber(GameMode mode) { return static_cast<int>(mode); }
constexpr GameMode ModeOfNumber(int number) { return static_cast<GameMode>(number); }
constexpr bool IsKnownMode(GameMode mode) {
    return mode == GameMode::Merge || mode == GameMode::Infinite || mode == GameMode::RollingBall;
}
// "VuvadAzav2048", "InfiniteZone", "RollingBall"; also the key of the mode's saved level.
const char* ModeName(GameMode mode);
// Exact, case-sensitive; any other name is merge mode.
GameMode ModeOfName(std::string_view name);

}  // namespace GameData::MyScripts

VUVAD_ENUM_NAMES(GameData::MyScripts::GameMode, "VuvadAzav2048", "InfiniteZone", "RollingBall");
