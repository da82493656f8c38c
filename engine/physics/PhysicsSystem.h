#pragma once
#include <cstddef>
#include <memory>

#include "engine/core/Engine.h"

class btDiscreteDynamicsWorld;

namespace vuvad {

class Collider;
class Rigidbody;

// Owns the Bullet world of the running scene and steps it once per fixed step: brings Bullet up to
// date with the transforms and components, applies forces, steps, writes poses back, then finds
// the trigger and contact pairs that began, lasted or ended and calls the components.
//
// Ends of contact: a collider that is disabled, hidden, re-parented away or teleported out sends
// its exits on the next step; one that is destroyed sends them while it is destroyed, at the end
// of the frame, so that the other side still sees it.
class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The installed system, or null.
    static PhysicsSystem* Current();

    void BeginFrame() override;
    void FixedStep(float dt) override;
    void BeforeSceneUnload() override;
    void AfterSceneLoad() override;

    // Brings the Bullet world up to date without stepping it.
    void SyncWorld();
    btDiscreteDynamicsWorld& world();
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    // Pairs touching after the last step (triggers and contacts).
    std::size_t pairCount() const;

    // Used by the components.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ColliderDestroyed(Collider& collider);
    void Forget(Collider& collider);
    // A collider's shape fields, trigger flag or layer changed.
    void Recheck(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void BodyDestroyed(Rigidbody& body);
    // The layer matrix or an ignored pair changed: every pair is filtered again.
    void RefilterAll();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vuvad
