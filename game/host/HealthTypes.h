#pragma once

namespace vuvad {
class Engine;
}

namespace game::host {

// Registers the health screen and the localisation components, and the check of "My/lang" that
// the data lint runs (idempotent).
void RegisterHealthTypes();

// Once per launch, right after the first scene has loaded: opens "health" unless that scene was it.
void InstallStartupHook(vuvad::Engine& engine);

}  // namespace game::host
