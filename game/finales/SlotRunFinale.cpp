/*
 * The player's entry picks a slot by ball value, starts the run routine and ends sideways
 * steering. The routine asks the subclass's SlotCleared once a frame until it answers true, then
 * waits, stops the ball and completes the level. `triggered` carries that answer and stays set.
 */
#include "game/finales/SlotRunFinale.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"
#include "game/finales/FinaleRun.h"
#include "game/merge/BallController.h"
#include "game/merge/PlayerController.h"

namespace GameData::MyScripts {

using namespace vuvad;

SlotRunFinale::SlotRunFinale(std::string name, float runSpeed, bool revealSlots)
    : lerpTime(12, 0.0f),
      valuesArr(FinaleRun::DefaultValues()),
      name_(std::move(name)),
      runSpeed_(runSpeed),
      revealSlots_(revealSlots) {}

void SlotRunFinale::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    GameObject* player = FinaleRun::PlayerOf(other);
    if (!player) return;
    if (revealSlots_)
        for (auto& slot : positionsToLerp)
            if (slot) slot->gameObject().SetActive(true);
    const int index = FinaleRun::SlotIndex(valuesArr, FinaleRun::PlayerValue(*player), name_);
    FinaleRun::Controllers controllers = FinaleRun::ControllersOf(*player);
    ballController = controllers.ball;
    playerController = controllers.finger;
    LerpToTransform(index, player);
    controllers.SetHorizontalMovement(false);
    if (Transform* pos = transform().Find("Pos")) {
        Vector3 p = player->transform().position();
        // Only x changes: a ball at (3, 1, 40) with "Pos" at x 0 moves to (0, 1, 40).
        p.x = pos->position().x;
        player->transform().SetPosition(p);
    }
    if (controllers.ball) controllers.ball->ResetCameraTarget();
    // With its box off, this object cannot start a second run through it.
    if (auto* start = GetComponent<BoxCollider>()) start->set_enabled(false);
}

void SlotRunFinale::LerpToTransform(int index, GameObject* ball) {
    // Two routines must not drive the same ball. The old run is stopped even when the new
    // arguments are then refused.
    if (lerp_) StopRoutine(lerp_);
    if (!ball || index < 0 || index >= static_cast<int>(positionsToLerp.size())) return;
    lerp_ = StartRoutine(Lerp(positionsToLerp[static_cast<std::size_t>(index)], Ref<GameObject>(ball)));
}

Routine SlotRunFinale::Lerp(Ref<Transform> slot, Ref<GameObject> player) {
    FinaleRun::Controllers controllers = FinaleRun::ControllersOf(*player);
    float stopDelay = kBallStopDelay;
    if (controllers.ball) {
        controllers.ball->speed *= 2.0f;
    } else if (controllers.finger) {
        // The loop below rewrites only the ball controller's speed, so this tripled speed lasts
        // for the whole run.
        controllers.finger->fwdSpeed *= 3.0f;
        stopDelay = kFingerStopDelay;
    }
    while (!triggered) {
        // An unset slot never counts as cleared, so the run then goes on.
        triggered = slot && SlotCleared(slot->gameObject());
        // Set again each frame, so a change made elsewhere does not last.
        if (controllers.ball) controllers.ball->speed = runSpeed_;
        co_await NextFrame();
    }
    co_await WaitForSeconds(stopDelay);
    controllers.SetRun(false);
    if (controllers.ball)
        if (Animator* roll = controllers.ball->GetBallAnimator()) roll->set_enabled(false);
    FinaleRun::CompleteLevel(kCompleteDelay);
    co_await NextFrame();
    // The player is tested again because it may have gone during the waits; a kinematic body is no
    // longer moved by physics.
    if (player)
        if (auto* body = player->GetComponentInParent<Rigidbody>()) body->isKinematic = true;
}

}  // namespace GameData::MyScripts
