#pragma once

namespace vuvad {

class Engine;
class PhysicsSystem;

// Registers the physics components and the physics material loader (idempotent).
void RegisterPhysicsTypes();
// Registers the types and adds the physics system to the engine.
PhysicsSystem& InstallPhysics(Engine& engine);

}  // namespace vuvad
