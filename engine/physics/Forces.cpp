#include "engine/physics/Forces.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad::physics_detail {
namespace {

void MoveBody(BodyState& s, btDiscreteDynamicsWorld& world, PoseWriter& poses) {
    btRigidBody& rb = *s.body;
    Vector3 p;
    Quaternion q;
    BodyObjectPose(s, p, q);
    if (s.movePosition) p = *s.movePosition;
    if (s.moveRotation) q = *s.moveRotation;
    s.movePosition.reset();
    s.moveRotation.reset();
    s.hasMove = false;
    btTransform pose(ToBt(q), ToBt(p + q * s.com));
    // A kinematic body sweeps to its target: Bullet takes its velocity from the move.
    rb.setCenterOfMassTransform(pose);
    rb.activate(true);
    world.updateSingleAabb(&rb);
    poses.WritePose(s, p, q);
}

}  // namespace

void ApplyForces(BodyState& s, btDiscreteDynamicsWorld& world, float dt, PoseWriter& poses) {
    Rigidbody& body = *s.owner;
    btRigidBody& rb = *s.rb;
    if (!s.inWorld) return;
    const bool swept = s.hasMove;
    if (swept) MoveBody(s, world, poses);
    if (s.appliedKinematic) {
        // Awake only in the steps it sweeps in (and the one it was placed in): Bullet lets a body
        // sleep once its calm lasted the deactivation time, and a still kinematic body never
        // moves what it touches.
        if (!swept) rb.setDeactivationTime(gDeactivationTime);
        s.ClearForces();
        s.activeBeforeStep = true;
        s.velocityBeforeStep = FromBt(rb.getLinearVelocity());
        return;
    }
    if (!rb.isActive()) {
        if (!s.hasForces) {
            s.activeBeforeStep = false;
            s.velocityBeforeStep = Vector3::zero();
            return;
        }
        rb.activate(true);
    }
    const float mass = std::max(body.mass, 1e-7f);
    const float invMass = 1.0f / mass;
    Vector3 v = FromBt(rb.getLinearVelocity());
    Vector3 w = FromBt(rb.getAngularVelocity());
    if (body.useGravity) v += GetSettings().gravity * dt;
    if (s.hasForces) {
        v += (s.force * invMass + s.acceleration) * dt + s.impulse * invMass + s.velocityChange;
        const btVector3 angular = ToBt(s.torque * dt + s.angularImpulse);
        w += FromBt(rb.getInvInertiaTensorWorld() * angular);
        w += s.angularAcceleration * dt + s.angularVelocityChange;
        s.ClearForces();
    }
    v = v / (1.0f + body.drag * dt);
    w = w / (1.0f + body.angularDrag * dt);
    v = Vector3::Scale(v, FromBt(rb.getLinearFactor()));
    w = Vector3::Scale(w, FromBt(rb.getAngularFactor()));
    const float maxW = std::max(body.maxAngularVelocity, 0.0f);
    if (w.sqrMagnitude() > maxW * maxW) w = w.normalized() * maxW;
    rb.setLinearVelocity(ToBt(v));
    rb.setAngularVelocity(ToBt(w));
    s.velocityBeforeStep = v;
    s.activeBeforeStep = true;
}

}  // namespace vuvad::physics_detail
