/*
 * Registers the physics types and then gives an engine its PhysicsSystem, returning the one it
 * already has on a repeated call.
 */
#include "engine/physics/PhysicsModule.h"
#include "registered/vuvad_physics.h"

#include "engine/core/Engine.h"
#include "engine/core/WorldHash.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad {

void RegisterPhysicsTypes() {
    auto& registry = TypeRegistry::Instance();
    // Collider stands for the whole set: if it is known, the types and the Rigidbody hash callback
    // are not added again. The material loader below is registered on every call.
    if (!registry.Get<Collider>()) {
        vuvad::registered::vuvad_physics();
        AddToWorldHash<Rigidbody>([](const Rigidbody& body, StateHasher& h) {
            h.Vec(body.position());
            h.Quat(body.rotation());
            h.Vec(body.velocity());
            h.Vec(body.angularVelocity());
        });
    }
    RegisterPhysicMaterialLoader();
}

PhysicsSystem& InstallPhysics(Engine& engine) {
    RegisterPhysicsTypes();
    if (auto* existing = engine.GetSystem<PhysicsSystem>()) return *existing;
    return engine.AddSystem<PhysicsSystem>();
}

}  // namespace vuvad
