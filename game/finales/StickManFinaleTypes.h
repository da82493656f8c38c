#pragma once

namespace GameData::MyScripts {

// The stickman endings: cannon and glass tiles, tile smash, tower.
void RegisterStickManFinaleTypes();

}  // namespace GameData::MyScripts
