#pragma once

namespace vuvad {

class Engine;
class UIInputSystem;

// Registers the UI component types for data files (idempotent).
void RegisterUiTypes();
// Registers the types and adds the UI system to the engine (once); install it after the input
// module's system so each frame's pointers are read before they are delivered.
UIInputSystem& InstallUi(Engine& engine);

}  // namespace vuvad
