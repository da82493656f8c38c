#pragma once

namespace GameData::MyScripts {
// Registers the merge-ball play components and sets up the course layers.
void RegisterMergeTypes();
}
