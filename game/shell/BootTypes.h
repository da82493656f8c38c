#pragma once

namespace GameData::MyScripts {
// Registers the menus, sound, splash, loading and tutorial components (idempotent).
void RegisterBootTypes();
}  // namespace GameData::MyScripts
