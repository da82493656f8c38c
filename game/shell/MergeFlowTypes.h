#pragma once

namespace GameData::MyScripts {
// The merge level flow: level manager, level records and list, HUD, pop-ups, coin counter, the
// easy-level marker and the reward dispatcher; also the "Levels" loader and its lint check.
void RegisterMergeFlowTypes();
}
