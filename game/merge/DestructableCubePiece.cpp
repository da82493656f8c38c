/*
 * Decides whether a wall gives way to the player's ball and runs the break-up. OnTriggerEnter
 * compares values and either makes the wall solid or goes on to BreakFrom, which ApplyForceOnBoxes
 * also reaches without the comparison. BreakFrom bursts the boxes, disables the wall's collider
 * and starts SettleBoxes, a routine that checks the boxes until none is moving. RepelBall is a
 * separate ending that throws the ball back and reports the level as won.
 */
#include "game/merge/DestructableCubePiece.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"
#include "game/merge/BallController.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/merge/PlayerController.h"

namespace GameData::MyScripts {

using namespace vuvad;

namespace {

// The level's player ball: the one that touched, else the level manager's player.
PlayerBallMerge* PlayerBallOf(Collider& other) {
    // The component is looked for up the hierarchy, as the collider that touched may be on a child
    // of the ball.
    if (auto* p = other.gameObject().GetComponentInParent<PlayerBallMerge>()) return p;
    if (MergeEvents::LevelPlayer)
        if (GameObject* player = MergeEvents::LevelPlayer()) return player->GetComponent<PlayerBallMerge>();
    return nullptr;
}

}  // namespace

void DestructableCubePiece::Start() {
    if (!sheild) sheild = GetComponent<BoxCollider>();
}

void DestructableCubePiece::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    PlayerBallMerge* player = PlayerBallOf(other);
    // With no player ball found the value counts as 0, so a wall of value 2 holds. An equal value
    // breaks the wall, as only a smaller one is stopped.
    const int playerValue = player ? player->GetPlayerNumber() : 0;
    if (playerValue < value) {
        if (sheild) sheild->SetTrigger(false);
        return;
    }
    // Undoes the solid state an earlier, weaker touch may have left.
    if (sheild) sheild->SetTrigger(true);
    scattered = true;
    if (nextObject) nextObject->SetActive(true);
    BreakFrom(other.transform().position());
}

void DestructableCubePiece::ApplyForceOnBoxes() {
    // The wall's own position is the fallback, which puts the burst at its middle.
    Vector3 breaker = transform().position();
    if (MergeEvents::LevelPlayer)
        if (GameObject* player = MergeEvents::LevelPlayer()) breaker = player->transform().position();
    BreakFrom(breaker);
}

void DestructableCubePiece::BreakFrom(Vector3 breaker) {
    Burst(breaker);
    // A broken wall stops nothing; left on, it would be tested against every box lying in it.
    if (sheild) sheild->set_enabled(false);
    // One settling routine at a time, however often the wall is burst; it clears the flag when it
    // ends, so a later burst can start another.
    if (!settling_) {
        settling_ = true;
        StartRoutine(SettleBoxes());
    }
    if (label) label->SetActive(false);
    if (!soundFlag) {
        soundFlag = true;
        MergeEvents::SoundRequested.Raise(MergeEvents::Sound::WallBreaking);
    }
}

void DestructableCubePiece::Burst(Vector3 breaker) {
    const Vector3 right = transform().right(), up = transform().up(), ahead = transform().forward();
    // Where the ball's line meets the wall's foot.
    const Vector3 wallFoot = transform().position();
    // Only the breaker's offset along the wall's right axis is kept. For an unrotated wall at x =
    // 0, a ball at x = 1.5 and z = -3 gives an origin at x = 1.5 on the wall itself.
    const Vector3 origin = wallFoot + right * Vector3::Dot(breaker - wallFoot, right);
    // Advances only for boxes within 0.25 of the ball's line: the first goes left, the second
    // right.
    int row = 0;
    for (auto& box : allBoxes) {
        auto* body = box ? box->GetComponent<Rigidbody>() : nullptr;
        if (!body) continue;
        // Must come before the force and torque, which do not move a kinematic body.
        body->isKinematic = false;
        const Vector3 offset = box->transform().position() - origin;
        const float side = Vector3::Dot(offset, right), height = Vector3::Dot(offset, up);
        // Runs from 1 on the ball's line to 0 at kBurstReach. At side = 1 it is 0.6, so the box
        // gets 1 + 6 * 0.6 = 4.6 sideways, and at height 2 it gets 2 * 0.4 = 0.8 upwards.
        const float near = 1.0f - std::min(std::fabs(side) / kBurstReach, 1.0f);
        // A box straight ahead of the ball goes left or right by turns, so the column splits.
        const float away = std::fabs(side) > 0.25f ? (side < 0.0f ? -1.0f : 1.0f) : (row++ % 2 == 0 ? -1.0f : 1.0f);
        body->AddForce(right * (side * kBurstSpread + away * kBurstClear * near) +
                           up * (height * kBurstSpread * (1.0f - near)) + ahead * kBurstAhead,
                       ForceMode::VelocityChange);
        // Tumbling outwards, end over end.
        body->AddTorque((ahead * -away + right) * kBurstSpin, ForceMode::VelocityChange);
    }
}

vuvad::Routine DestructableCubePiece::SettleBoxes() {
    const float floor = transform().position().y - kFallenDepth;
    // One entry per box, matched by index and sized once, so allBoxes must not grow while the
    // routine runs.
    std::vector<bool> calmBefore(allBoxes.size(), false);
    for (bool moving = true; moving;) {
        co_await vuvad::WaitForSeconds(kSettleCheckSeconds);
        moving = false;
        for (std::size_t i = 0; i < allBoxes.size(); ++i) {
            GameObject* box = allBoxes[i].get();
            if (!box || !box->activeSelf()) continue;
            if (box->transform().position().y < floor) {
                box->SetActive(false);
                continue;
            }
            auto* body = box->GetComponent<Rigidbody>();
            // A sleeping box does not keep the loop going, but it is looked at again on each pass
            // while others move, in case it was knocked awake.
            if (!body || body->IsSleeping()) continue;
            const bool calm = body->velocity().sqrMagnitude() < kCalmSpeed * kCalmSpeed &&
                              body->angularVelocity().sqrMagnitude() < kCalmSpin * kCalmSpin;
            // The first calm check still counts as moving, which guarantees the second check that
            // puts the box to sleep.
            if (calm && calmBefore[i]) body->Sleep();
            else moving = true;
            calmBefore[i] = calm;
        }
    }
    settling_ = false;
}

void DestructableCubePiece::RepelBall(GameObject* obj) {
    // A null object, as a relay fired without a touch passes on, leaves the level uncompleted too.
    if (!obj) return;
    if (auto* body = obj->GetComponentInParent<Rigidbody>()) {
        body->mass = kRepelMass;
        // Clearing the old velocity first makes the rebound the same at any approach speed: an
        // impulse of 20 on mass 2 gives 10 units per second.
        body->SetVelocity(Vector3::zero());
        body->AddForce(-body->transform().forward() * kRepelImpulse, ForceMode::Impulse);
    }
    if (auto* ball = obj->GetComponentInParent<BallController>()) ball->StartMovement(false);
    else if (auto* finger = obj->GetComponentInParent<PlayerController>()) finger->StartMovement(false);
    // Raised even when the object has no body or movement component.
    MergeEvents::LevelWon.Raise(kCompleteDelay);
}

void DestructableCubePiece::Describe(TypeBuilder<DestructableCubePiece>& t) {
    t.Field("value", &DestructableCubePiece::value)
        .Field("sheild", &DestructableCubePiece::sheild)
        .Field("allBoxes", &DestructableCubePiece::allBoxes)
        .Field("nextObject", &DestructableCubePiece::nextObject)
        .Field("label", &DestructableCubePiece::label)
        .Operation("ApplyForceOnBoxes", &DestructableCubePiece::ApplyForceOnBoxes)
        .Operation("RepelBall", &DestructableCubePiece::RepelBall);
}

}  // namespace GameData::MyScripts
