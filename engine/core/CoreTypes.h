#pragma once

namespace vuvad {
// Registers the engine core's own types (GameObject, Transform) and the prefab loader.
void RegisterCoreTypes();
}  // namespace vuvad
