/*
 * Gives the finales their common steps: find the player from a collider, turn a ball value into a
 * slot, steer whichever controller is present, and finish the level. A finale usually goes from
 * PlayerOf to PlayerValue and SlotIndex, then drives the run through ControllersOf. Repel and
 * CompleteLevel end it by way of the GamePlayManager instance.
 */
#include "game/finales/FinaleRun.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/cameras/PerfectCameraController.h"
#include "game/merge/BallController.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/merge/PlayerController.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts::FinaleRun {

using vuvad::GameObject;

namespace {
constexpr float kRepelMass = 2.0f;
constexpr float kRepelImpulse = 20.0f;
constexpr float kRepelCompleteDelay = 1.0f;
}  // namespace

// Slot i holds 2 to the power i + 1, so slot 0 is 2 and slot 10 is 2048. The list is built on the
// first call and shared by reference afterwards.
const std::vector<int>& DefaultValues() {
    static const std::vector<int> values{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    return values;
}

int SlotIndex(const std::vector<int>& values, int ballValue, std::string_view who) {
    auto it = std::find(values.begin(), values.end(), ballValue);
    if (it != values.end()) return static_cast<int>(it - values.begin());
    if (values.empty()) {
        vuvad::Log::Error(std::string(who) + ": no slot values");
        return -1;
    }
    // With the default list a value of 4096 lands on slot 10, and so does 0, the value of a player
    // without a ball.
    vuvad::Log::Warning(std::string(who) + ": no slot for the value " + std::to_string(ballValue) +
                        "; the ball runs to the last slot");
    return static_cast<int>(values.size()) - 1;
}

int PlayerValue(const GameObject& player) {
    auto* merge = player.GetComponentInParent<PlayerBallMerge>();
    return merge ? merge->GetPlayerNumber() : 0;
}

// The ball component is searched for first and the finger controller second, so the object
// returned is the one that carries the component, not the child whose collider touched. Null means
// that neither was found.
GameObject* PlayerOf(vuvad::Collider& other) {
    if (auto* merge = other.gameObject().GetComponentInParent<PlayerBallMerge>()) return &merge->gameObject();
    if (auto* finger = other.gameObject().GetComponentInParent<PlayerController>()) return &finger->gameObject();
    return nullptr;
}

// Does nothing when neither controller was found, so callers need no check of their own.
void Controllers::SetRun(bool run) {
    if (ball) ball->startRun = run;
    else if (finger) finger->startRun = run;
}

void Controllers::SetHorizontalMovement(bool on) {
    if (ball) ball->horizontalMovement = on;
    else if (finger) finger->horizontalMovement = on;
}

Controllers ControllersOf(GameObject& player) {
    Controllers c;
    c.ball = player.GetComponentInParent<BallController>();
    // The finger controller is looked up just when there is no ball controller, so at most one of
    // the two is set.
    if (!c.ball) c.finger = player.GetComponentInParent<PlayerController>();
    return c;
}

void WatchBall(BallController& ball) {
    GamePlayManager* manager = GamePlayManager::Instance();
    if (!manager || !manager->playerCamera) return;
    // The search includes inactive children, so a camera that is switched off still gets the new
    // target.
    if (auto* camera = manager->playerCamera->GetComponentInChildren<PerfectCameraController>(true))
        camera->target = ball.GetCameraTarget();
}

void CompleteLevel(float delay) {
    if (GamePlayManager* manager = GamePlayManager::Instance()) manager->GameComplete(delay);
    else vuvad::Log::Warning("finale: no level manager to complete the level");
}

// Each part is optional: without a rigidbody or a controller the level still completes.
void Repel(GameObject& ball) {
    if (auto* body = ball.GetComponentInParent<vuvad::Rigidbody>()) {
        body->mass = kRepelMass;
        // Clearing the velocity first makes the throw the same at any approach speed: an impulse
        // of 20 on mass 2 gives 10 units per second backwards. The mass has to be set before the
        // impulse for that to hold.
        body->SetVelocity(vuvad::Vector3::zero());
        body->AddForce(-body->transform().forward() * kRepelImpulse, vuvad::ForceMode::Impulse);
    }
    if (auto* controller = ball.GetComponentInParent<BallController>()) controller->StartMovement(false);
    else if (auto* finger = ball.GetComponentInParent<PlayerController>()) finger->StartMovement(false);
    CompleteLevel(kRepelCompleteDelay);
}

}  // namespace GameData::MyScripts::FinaleRun
