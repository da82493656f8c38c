#pragma once

namespace GameData::MyScripts {

// Registers the infinite mode's components with the type registry.
void RegisterInfiniteTypes();

}  // namespace GameData::MyScripts
