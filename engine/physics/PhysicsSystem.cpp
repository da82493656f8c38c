/*
 * Turns the engine's frame, step and scene hooks and the components' registrations into calls on
 * one body sync, one contact tracker and one dispatcher. In a step the sync feeds and steps
 * Bullet, the tracker compares touching pairs with what it knew, and the dispatcher tells the
 * components. Colliders are matched by serial across the tracker and the ignored pairs. The
 * constructor installs the surface rules and the current-system pointer, and the destructor takes
 * both back, so two systems must not overlap.
 */
#include "engine/physics/PhysicsSystem.h"

#include <cassert>

#include "engine/physics/BodySync.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad {
using namespace physics_detail;

namespace {
PhysicsSystem* gCurrent = nullptr;
}  // namespace

// One fixed step: the scene into Bullet (and forces), Bullet's step, poses back out, then the
// callbacks of the pairs that began, lasted and ended.
struct PhysicsSystem::Impl {
    BodySync sync;
    ContactTracker contacts;
    ContactDispatcher dispatcher;
    bool unloading = false;

    void Step(float dt) {
        sync.SyncWorld(dt);
        // With zero substeps Bullet advances by exactly dt in one go, instead of saving up time
        // and interpolating poses.
        sync.world().stepSimulation(dt, 0, dt);
        // Poses go out before the callbacks below, so the components called see where the step
        // left things.
        sync.WriteBack();
        contacts.Update(*sync.world().getDispatcher());
        contacts.ForEachEvent([this](const PairRecord& r, EventType type) {
            dispatcher.Dispatch(r, type, contacts.contacts());
        });
    }

    // A collider being destroyed ends its contacts now, while the other side can still see it;
    // a scene being unloaded ends them silently.
    void EndContactsOf(Collider& dying) {
        for (const PairRecord& r : contacts.End(dying.state().serial, !unloading))
            dispatcher.Dispatch(r, EventType::Exit, contacts.contacts());
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
    assert(!gCurrent && "one physics system at a time");
    gCurrent = this;
    UseOurSurfaceRules();
}

PhysicsSystem::~PhysicsSystem() {
    impl_.reset();
    RestoreBulletSurfaceRules();
    // Components destroyed after this find null in Current() and skip their unregistering.
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return gCurrent; }

void PhysicsSystem::BeginFrame() { impl_->sync.BeginFrame(); }
void PhysicsSystem::FixedStep(float dt) { impl_->Step(dt); }

void PhysicsSystem::BeforeSceneUnload() { impl_->unloading = true; }

void PhysicsSystem::AfterSceneLoad() {
    impl_->sync.ResetWorld();
    impl_->contacts.Clear();
    // Lowered last, so a collider destroyed at any point between the two hooks ends its contacts
    // without callbacks.
    impl_->unloading = false;
}

void PhysicsSystem::SyncWorld() { impl_->sync.SyncWorld(); }
btDiscreteDynamicsWorld& PhysicsSystem::world() { return impl_->sync.world(); }
std::size_t PhysicsSystem::colliderCount() const { return impl_->sync.colliderCount(); }
std::size_t PhysicsSystem::bodyCount() const { return impl_->sync.bodyCount(); }
std::size_t PhysicsSystem::pairCount() const { return impl_->contacts.pairCount(); }

void PhysicsSystem::Register(Collider& collider) { impl_->sync.Add(collider); }
void PhysicsSystem::Unregister(Collider& collider) { impl_->sync.Remove(collider); }
void PhysicsSystem::ColliderDestroyed(Collider& collider) { impl_->EndContactsOf(collider); }

void PhysicsSystem::Recheck(Collider& collider) { impl_->sync.Recheck(collider); }

// Removes each trace of the collider by serial. The ignored pairs sit in the shared settings and
// would otherwise outlive it: for serial 7, (3,7) and (7,9) go while (3,9) stays.
void PhysicsSystem::Forget(Collider& collider) {
    impl_->sync.Remove(collider);
    const std::uint32_t serial = collider.state().serial;
    impl_->contacts.Forget(serial);
    auto& ignored = GetSettings().ignoredPairs;
    std::erase_if(ignored, [serial](const auto& p) { return p.first == serial || p.second == serial; });
}

void PhysicsSystem::Register(Rigidbody& body) { impl_->sync.Add(body); }
void PhysicsSystem::Unregister(Rigidbody& body) { impl_->sync.Remove(body); }
void PhysicsSystem::BodyDestroyed(Rigidbody& body) {
    impl_->sync.Remove(body);
    impl_->contacts.ForgetBody(body);
}
void PhysicsSystem::RefilterAll() { impl_->sync.RequestRefilter(); }

}  // namespace vuvad
