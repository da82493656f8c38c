/*
 * Translates between modes and their names by position in the enum's name list.
 */
#include "game/common/GameMode.h"

namespace GameData::MyScripts {

namespace {
const auto& kNames = vuvad::EnumNames<GameMode>::names;
}  // namespace

const char* ModeName(GameMode mode) {
    const int n = ModeNumber(mode);
    // The bounds check matters because a stored number such as 7 or -1 can arrive here as a mode.
    return n >= 0 && n < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(n)] : kNames[0];
}

GameMode ModeOfName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return ModeOfNumber(static_cast<int>(i));
    return GameMode::Merge;
}

}  // namespace GameData::MyScripts
