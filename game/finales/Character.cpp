/*
 * Walks a figure along its waypoints with a character controller and ends the walk when something
 * tagged Player or Trailer touches it. Update steers towards the current waypoint, advances on
 * arrival, and after the last one either starts over through ResetMovement or goes idle and raises
 * onWaypointsEnds. Both contact callbacks lead through Touched to Die, which stops the figure and
 * then, for a human, either lets it fall as a loose body or runs the taxi routine.
 */
#include "game/finales/Character.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"

namespace GameData::MyScripts {

using namespace vuvad;

void Character::Start() {
    controller_ = GetComponent<CharacterController>();
    animator_ = GetComponentInChildren<Animator>(true);
    startPosition_ = transform().localPosition();
}

Transform* Character::Target() const {
    // A missing target counts as reached in IsTargetCloseEnough, so Update can use Target()
    // unchecked while walking, and an empty list goes straight to the end.
    if (!waypoints || waypointIndex_ < 0 || waypointIndex_ >= waypoints->childCount()) return nullptr;
    return waypoints->GetChild(waypointIndex_);
}

bool Character::IsTargetCloseEnough() const {
    Transform* target = Target();
    return !target || Vector3::Distance(transform().position(), target->position()) <= closeDistance;
}

void Character::PlayAnimation(const std::string& state) {
    // Update asks for a state frame after frame, so Play is called just when a different one is
    // current.
    if (animator_ && animator_->enabled() && !animator_->GetCurrentAnimatorStateInfo().IsName(state))
        animator_->Play(state);
}

void Character::Update() {
    if (!allowMovement || !controller_ || !waypoints) return;
    if (!IsTargetCloseEnough()) {
        PlayAnimation("Walk");
        const float dt = Time::deltaTime();
        // Steering happens on the ground; in the air the last horizontal velocity carries on.
        // Setting velocity_ here also clears its y, so falling speed does not build up while
        // grounded.
        if (controller_->isGrounded()) {
            Vector3 toward = Target()->position() - transform().position();
            toward.y = 0;
            const Vector3 direction = toward.normalized();
            // Straight above or below the waypoint the flat direction is zero and gives no
            // rotation to look along.
            if (direction.sqrMagnitude() > 0)
                transform().SetRotation(
                    Quaternion::Slerp(transform().rotation(), Quaternion::LookRotation(direction), dt * rotationSpeed));
            velocity_ = direction * moveSpeed;
        }
        velocity_.y -= gravityForce;
        controller_->Move(velocity_ * dt);
        return;
    }
    ++waypointIndex_;
    if (waypointIndex_ < waypoints->childCount()) return;
    // Held at the last waypoint, so the index does not run on past the list.
    waypointIndex_ = waypoints->childCount() - 1;
    if (loopMovement) {
        ResetMovement();
        return;
    }
    PlayAnimation("Idle");
    // The event fires once until ResetMovement clears ended_. The flags are set before Invoke, so
    // a handler that calls ResetMovement keeps its restart.
    if (!ended_) {
        ended_ = true;
        allowMovement = false;
        onWaypointsEnds.Invoke();
    }
}

void Character::ResetMovement() {
    Log::Info("ResetMovement");
    // A controller is moved only by Move: take it out while the walker is put back.
    if (controller_) controller_->set_enabled(false);
    // The start was recorded as a local position, so a figure under a moved parent returns to its
    // place relative to that parent.
    transform().SetLocalPosition(startPosition_);
    if (controller_) controller_->set_enabled(true);
    waypointIndex_ = 0;
    ended_ = false;
    allowMovement = true;
}

void Character::OnTriggerEnter(Collider& other) { Touched(other.gameObject()); }

void Character::OnCollisionEnter(const Collision& collision) {
    if (GameObject* other = collision.gameObject()) Touched(*other);
}

void Character::Touched(GameObject& other) {
    if (other.CompareTag(Tags::Player) || other.CompareTag(Tags::Trailer)) Die(&other.transform());
}

void Character::Die(Transform* killer) {
    // Several contacts can report the same hit; the first one decides.
    if (dead_) return;
    dead_ = true;
    allowMovement = false;
    if (controller_) controller_->set_enabled(false);
    if (characterType != CharacterType::Human) return;
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->set_enabled(false);
    if (!allowDeath) {
        StartRoutine(DelayToEnterTaxi());
        return;
    }
    // A running animator would keep posing the bones over the physics.
    if (animator_) animator_->set_enabled(false);
    // The spine carries the body: loose, it takes the blow and the walker falls.
    Transform* spine = transform().Find("Model/Spine");
    auto* body = spine ? spine->gameObject().GetComponent<Rigidbody>() : nullptr;
    if (!body) {
        Log::Warning("Character on '" + gameObject().name() + "': no rigid body on 'Model/Spine' to fall with");
        return;
    }
    // The limbs only collide once they fall: while walking they would stand in the controller's way.
    for (auto* limb : spine->gameObject().GetComponentsInChildren<Collider>(true)) limb->set_enabled(true);
    // A kinematic body ignores forces, so this comes before AddForce. The push follows the
    // killer's facing, or throws the figure backwards when there is no killer.
    body->isKinematic = false;
    const Vector3 push = killer ? killer->forward() : transform().forward() * -1.0f;
    body->AddForce(push * kKnockImpulse, ForceMode::Impulse);
}

// Shows the effect a frame before the model is hidden, then waits kTaxiDelay, so listeners hear of
// the entry once the figure is already gone.
Routine Character::DelayToEnterTaxi() {
    if (Transform* effect = transform().Find("TaxiEntryEffect")) effect->gameObject().SetActive(true);
    co_await NextFrame();
    if (animator_) animator_->gameObject().SetActive(false);
    co_await WaitForSeconds(kTaxiDelay);
    onEnteringTaxi.Invoke();
}

void Character::Describe(TypeBuilder<Character>& t) {
    t.Field("characterType", &Character::characterType)
        .Field("allowMovement", &Character::allowMovement)
        .Field("loopMovement", &Character::loopMovement)
        .Field("allowDeath", &Character::allowDeath)
        .Field("moveSpeed", &Character::moveSpeed)
        .Range(0, 100)
        .Field("rotationSpeed", &Character::rotationSpeed)
        .Field("closeDistance", &Character::closeDistance)
        .Range(0.01, 100)
        .Field("gravityForce", &Character::gravityForce)
        .Field("waypoints", &Character::waypoints)
        .Field("onWaypointsEnds", &Character::onWaypointsEnds)
        .Field("onEnteringTaxi", &Character::onEnteringTaxi)
        .Operation("PlayAnimation", &Character::PlayAnimation)
        .Operation("AllowMovement", &Character::AllowMovement)
        .Operation("Die", &Character::Die)
        .Operation("ResetMovement", &Character::ResetMovement);
}

}  // namespace GameData::MyScripts
