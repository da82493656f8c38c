/*
 * Compares the entering ball's value with the group's and makes the `sheild` collider solid or
 * passable to match. A strong enough ball also frees the pins for physics and sets `scattered`,
 * the flag PinsHandler reads to learn that the slot is cleared.
 */
#include "game/finales/PinsAttackDealer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"
#include "game/finales/FinaleRun.h"

namespace GameData::MyScripts {

using namespace vuvad;

void PinsAttackDealer::Start() {
    if (!sheild) sheild = GetComponent<BoxCollider>();
}

void PinsAttackDealer::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    GameObject* player = FinaleRun::PlayerOf(other);
    if (!player) return;
    if (FinaleRun::PlayerValue(*player) < value) {
        // A collider that is no trigger blocks bodies: with value 8, a ball of 4 is stopped and
        // one of 8 goes through.
        if (sheild) sheild->SetTrigger(false);
        return;
    }
    Log::Info("Detected");
    if (sheild) sheild->SetTrigger(true);
    if (particles) particles->SetActive(true);
    scattered = true;
    ApplyForceOnPins();
}

void PinsAttackDealer::ApplyForceOnPins() {
    // No push is given here: once no longer kinematic, the pins answer to gravity and collisions.
    for (auto& pin : allPins)
        if (pin)
            if (auto* body = pin->GetComponent<Rigidbody>()) body->isKinematic = false;
}

void PinsAttackDealer::RepelBall(GameObject* ball) {
    if (ball) FinaleRun::Repel(*ball);
}

void PinsAttackDealer::Describe(TypeBuilder<PinsAttackDealer>& t) {
    t.Field("value", &PinsAttackDealer::value)
        .Range(2, 2048)
        .Field("sheild", &PinsAttackDealer::sheild)
        .Field("allPins", &PinsAttackDealer::allPins)
        .Field("particles", &PinsAttackDealer::particles)
        .Operation("ApplyForceOnPins", &PinsAttackDealer::ApplyForceOnPins)
        .Operation("RepelBall", &PinsAttackDealer::RepelBall);
}

}  // namespace GameData::MyScripts
