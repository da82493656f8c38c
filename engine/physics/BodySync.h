#pragma once
// Only the physics library includes this.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/TransformFeed.h"
#include "engine/physics/Forces.h"
#include "engine/physics/PhysicsWorld.h"

namespace vuvad::physics_detail {

// Keeps the Bullet world in step with the scene: which colliders and bodies exist, where they are,
// what their fields say; and after a step, where the bodies went.
class BodySync final : private PoseWriter {
public:
    BodySync();
    ~BodySync();
    BodySync(const BodySync&) = delete;
    BodySync& operator=(const BodySync&) = delete;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);

    // Everything the game changed since the last step, into Bullet; with dt > 0 (a step) the
    // bodies' forces too.
    void SyncWorld(float dt = 0.0f);
    // The layer matrix or an ignored pair changed: the next sync filters every pair again.
    void RequestRefilter() { refilterAll = true; }
    // Makes the next sync look at the collider in full (its fields changed, or where it lies).
    void Recheck(Collider& c);
    // The step's poses into the transforms, and into the drawn poses of smoothed bodies.
    void WriteBack();
    // Before the frame's fixed steps: smoothed bodies the game moved since are drawn from there.
    void BeginFrame();
    // A fresh world for a new scene; every component is placed again at the next sync.
    void ResetWorld();

    btDiscreteDynamicsWorld& world() { return w->world; }
    std::size_t colliderCount() const { return colliders.size(); }
    std::size_t bodyCount() const { return bodies.size(); }

private:
    void RemoveBody(Rigidbody& b);
    void RemovePlacement(Collider& c, bool rebuildBody);
    std::uint64_t SeenVersion(const Collider& c) const;
    void List(Collider& c);
    void Unlist(Collider& c);
    void MoveStandalone(Collider& c);
    void NoteMoved(Transform& top);
    void NoteCarried(Transform& top);
    void MarkBodiesAbove(const Transform& from);
    void RecheckRiders(BodyState& s, bool poseOnly);
    void WritePose(BodyState& s, Vector3 position, Quaternion rotation) override;
    void SyncColliders();
    void SyncCollider(Collider& c);
    void Place(Collider& c, Placement want, Rigidbody* body, bool trigger, int layer);
    void RebuildShape(Rigidbody& b);
    void ApplyConfig(Rigidbody& b);
    void ApplyCcd(Rigidbody& b);
    void SyncBody(BodyState& s, float dt);
    void Configure(Rigidbody& b);
    void Refilter();
    void SetSmoothing(BodyState& s, RigidbodyInterpolation mode);
    static void TakeDrawnPose(BodyState& s);
    void PublishDrawnPoses();

    std::unique_ptr<World> w;
    std::vector<Collider*> colliders;
    std::vector<Collider*> pending;  // to look at in the next sync: edited, moved or new
    std::vector<Collider*> batch;    // scratch
    std::vector<Rigidbody*> bodies;
    std::vector<BodyState*> bodyStates;  // parallel to `bodies`
    std::vector<Collider*> parts;        // scratch
    std::vector<Transform*> walk;        // scratch
    TransformFeed moved;                 // transforms the game moved since the last sync
    std::vector<BodyState*> smoothed;    // bodies drawn between steps
    float stepLength = 0.02f;
    bool refilterAll = false;
};

}  // namespace vuvad::physics_detail
