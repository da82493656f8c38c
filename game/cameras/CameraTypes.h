#pragma once

namespace GameData::MyScripts {
// Registers the merge modes' player cameras.
void RegisterCameraTypes();
}
