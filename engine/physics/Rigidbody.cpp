/*
 * Wraps one Bullet body, created with the component so that velocities can be set before it is
 * ever enabled. Velocities go straight to Bullet, while forces and moves gather in the body state
 * until the next step, and changes of structure or shape only raise dirty flags there. Pose
 * getters read Bullet while the body is in the world and the transform otherwise. Enabling and
 * disabling register and unregister the body with the current physics system, if there is one.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace vuvad {
using namespace physics_detail;

KinematicSwitch& KinematicSwitch::operator=(bool kinematic) {
    owner_.SetKinematic(kinematic);
    return *this;
}

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {
    // The non-zero mass matters: Bullet marks a body built with mass zero as static. There is no
    // motion state, so poses are read from the body's world transform.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &PlaceholderShape(), btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    state_->body = std::make_unique<btRigidBody>(info);
    state_->rb = state_->body.get();
    state_->owner = this;
    // Gravity and damping are applied by our step (v <- v / (1 + drag * dt)); Bullet's own are off.
    state_->body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    state_->body->setGravity(btVector3(0, 0, 0));
    state_->body->setDamping(0, 0);
    // The proxy lives in the heap-allocated state, so its address stays fixed while the body
    // exists.
    state_->body->setUserPointer(&state_->proxy);
    state_->body->setUserIndex2(2);  // a body, for the pair scan
    state_->proxy.kind = ProxyKind::Body;
    state_->proxy.body = this;
    state_->proxy.hasBody = true;
    state_->proxy.dynamic = true;
}

Rigidbody::~Rigidbody() {
    // Runs before state_ is freed, so the system can still reach the Bullet body while it lets go
    // of it.
    if (auto* sys = PhysicsSystem::Current()) sys->BodyDestroyed(*this);
}

void Rigidbody::OnEffectiveEnabledChanged(bool nowEnabled) {
    auto* sys = PhysicsSystem::Current();
    if (!sys) return;
    if (nowEnabled) sys->Register(*this);
    else sys->Unregister(*this);
}

Vector3 Rigidbody::velocity() const { return FromBt(state_->body->getLinearVelocity()); }
Vector3 Rigidbody::angularVelocity() const { return FromBt(state_->body->getAngularVelocity()); }

void Rigidbody::SetVelocity(Vector3 v) {
    if (isKinematic) return;
    state_->body->setLinearVelocity(ToBt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so it would stay put. A zero
    // velocity leaves it asleep.
    if (v.sqrMagnitude() > 0) state_->rb->activate(true);
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (isKinematic) return;
    state_->body->setAngularVelocity(ToBt(w));
    if (w.sqrMagnitude() > 0) state_->rb->activate(true);
}

// Each mode has its own sum, so calls with different units within one step do not mix. Kinematic
// bodies collect nothing.
void Rigidbody::AddLinear(Vector3 amount, ForceMode mode) {
    if (isKinematic) return;
    BodyState& s = *state_;
    switch (mode) {
        case ForceMode::Force: s.force += amount; break;
        case ForceMode::Acceleration: s.acceleration += amount; break;
        case ForceMode::Impulse: s.impulse += amount; break;
        case ForceMode::VelocityChange: s.velocityChange += amount; break;
    }
    s.hasForces = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) { AddLinear(force, mode); }

// The force is turned to world axes now; if the body rotates before the step, the force does not
// follow.
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddLinear(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    BodyState& s = *state_;
    switch (mode) {
        case ForceMode::Force: s.torque += torque; break;
        case ForceMode::Acceleration: s.angularAcceleration += torque; break;
        case ForceMode::Impulse: s.angularImpulse += torque; break;
        case ForceMode::VelocityChange: s.angularVelocityChange += torque; break;
    }
    s.hasForces = true;
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    AddLinear(force, mode);
    // The torque is the lever arm crossed with the force. A force (0,0,10) applied 2 units along
    // +x from the centre of mass adds a torque of (0,-20,0).
    AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

// Unlike forces, moves do not add up: the last target set before the step replaces earlier ones.
// Kinematic and dynamic bodies both accept them.
void Rigidbody::MovePosition(Vector3 position) {
    state_->movePosition = position;
    state_->hasMove = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    state_->moveRotation = Quaternion::Normalize(rotation);
    state_->hasMove = true;
}

// Outside the world Bullet's pose is not kept current, so the transform answers. Inside it, the
// centre of mass offset has to be removed first.
Vector3 Rigidbody::position() const {
    if (!state_->inWorld) return transform().position();
    Vector3 p;
    Quaternion q;
    BodyObjectPose(*state_, p, q);
    return p;
}

Quaternion Rigidbody::rotation() const {
    if (!state_->inWorld) return transform().rotation();
    return FromBt(state_->body->getWorldTransform().getRotation());
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!state_->inWorld) return transform().position() + transform().rotation() * centerOfMass;
    return FromBt(state_->body->getWorldTransform().getOrigin());
}

// Adds the spin's share to the linear velocity: turning at (0,2,0), a point 3 units along +x from
// the centre of mass gains (0,0,-6).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::Sleep() {
    btRigidBody& b = *state_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // Velocities and waiting forces are both dropped, otherwise the body would take up its old
    // motion again on waking.
    state_->ClearForces();
    if (!isKinematic) b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!isKinematic) state_->rb->activate(true);
}

// A kinematic body reports itself awake here, whatever Bullet's activation state says.
bool Rigidbody::IsSleeping() const { return !isKinematic && !state_->body->isActive(); }

void Rigidbody::SetFreezeRotation(bool freeze) {
    if (freeze) constraints |= RigidbodyConstraints::FreezeRotation;
    else constraints &= ~RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again must change nothing, or it would stop a moving body and lose
    // its waiting forces.
    if (isKinematic.value_ == kinematic) return;
    // Writes the raw value, because assigning to isKinematic would call this method again without
    // end.
    isKinematic.value_ = kinematic;
    btRigidBody& b = *state_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    state_->ClearForces();
    state_->structureDirty = true;
}

// Only marks the work; centerOfMass keeps its old value until the shape is next brought up to
// date.
void Rigidbody::ResetCenterOfMass() {
    state_->autoCom = true;
    state_->shapeDirty = true;
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    // Loading isKinematic goes through its codec, which assigns the switch and so ends in
    // SetKinematic like any other change.
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("interpolation", &Rigidbody::interpolation)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Field("sleepThreshold", &Rigidbody::sleepThreshold)
        .Field("centerOfMass", &Rigidbody::centerOfMass);
    t.Operation("Sleep", &Rigidbody::Sleep)
        .Operation("WakeUp", &Rigidbody::WakeUp)
        .Operation("SetKinematic", &Rigidbody::SetKinematic)
        .Operation("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass);
}

}  // namespace vuvad
