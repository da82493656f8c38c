/*
 * Handles the ball entering a catch zone. It takes the position where the ball left the track from
 * BallMovement, asks the current course for the nearest revive point, and then either hands that
 * spot to the manager as a failed level or puts the ball back there. The spot is worked out before
 * the check for lives because both outcomes need it.
 */
#include "game/rollingball/ReviveTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/rollingball/BallMovement.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/LevelProgressTracker.h"
#include "game/rollingball/PlayerPrefsHandler.h"

namespace RollingBall::MyScripts {

using vuvad::Quaternion;
using vuvad::Vector3;

void ReviveTrigger::OnTriggerEnter(vuvad::Collider& other) {
    if (other.gameObject().tag() != PlayerPrefsHandler::BallTag) return;
    GamePlayManager* manager = GamePlayManager::Instance();
    if (!manager) return;
    vuvad::Rigidbody* body = other.attachedRigidbody();
    // The tag belongs to the collider's object, but what has to move is the object that carries
    // the rigidbody, which may be a different one.
    vuvad::GameObject& ball = body ? body->gameObject() : other.gameObject();
    // Two catch zones entered in one step cost one life: the first has already put the ball back.
    if (auto* zone = GetComponent<vuvad::Collider>(); zone && !zone->bounds().Intersects(other.bounds())) return;
    auto* movement = ball.GetComponent<BallMovement>();
    // Without a BallMovement the ball's present position stands in, already down in the zone.
    const Vector3 lastPos = movement ? movement->GetBallLastPos() : ball.transform().position();

    Vector3 position = lastPos;
    Quaternion rotation = Quaternion::Identity();
    vuvad::Transform* point = manager->currentLevel ? manager->currentLevel->GetClosestTransform(lastPos) : nullptr;
    if (point) {
        _respawnPoint = vuvad::Ref<vuvad::Transform>(point);
        position = point->position();
        rotation = point->rotation();
    } else {
        // Course data without revive points: the ball goes back to where it left the track.
        vuvad::Log::Error("ReviveTrigger: no revive point on this course; respawning where the ball left the track");
    }

    if (!manager->IsAlive()) {
        // The ball is not moved on this path; the manager gets the spot and the delay instead.
        manager->LivesExhausted(position, rotation, kFailDelay);
        return;
    }
    // Detached first, so that a platform it was parented to no longer carries it along.
    ball.transform().SetParent(nullptr);
    // Kinematic only while it is being placed, then given back to the physics.
    if (body) body->isKinematic = true;
    ball.transform().SetPositionAndRotation(position, rotation);
    if (body) body->isKinematic = false;
    if (CameraController* camera = manager->GetCameraController()) camera->PauseTheAlignment(true);
    if (movement) {
        // Ends any upward flight and lets the ball be steered again, whatever state the fall left
        // it in.
        movement->FlyUp(false);
        movement->AllowMovement(true);
    }
}

void ReviveTrigger::Describe(vuvad::TypeBuilder<ReviveTrigger>&) {}

}  // namespace RollingBall::MyScripts
