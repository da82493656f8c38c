#include "game/merge/DestructableCubePiece.h"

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
    const int playerValue = player ? player->GetPlayerNumber() : 0;
    if (playerValue < value) {
        if (sheild) sheild->SetTrigger(false);
        return;
    }
    if (sheild) sheild->SetTrigger(true);
    scattered = true;
    if (nextObject) nextObject->SetActive(true);
    ApplyForceOnBoxes();
}

void DestructableCubePiece::ApplyForceOnBoxes() {
    for (auto& box : allBoxes)
        if (box)
            if (auto* body = box->GetComponent<Rigidbody>()) body->isKinematic = false;
    if (!soundFlag) {
        soundFlag = true;
        MergeEvents::SoundRequested.Raise(MergeEvents::Sound::WallBreaking);
    }
}

void DestructableCubePiece::RepelBall(GameObject* obj) {
    if (!obj) return;
    if (auto* body = obj->GetComponentInParent<Rigidbody>()) {
        body->mass = kRepelMass;
        body->SetVelocity(Vector3::zero());
        body->AddForce(-body->transform().forward() * kRepelImpulse, ForceMode::Impulse);
    }
    if (auto* ball = obj->GetComponentInParent<BallController>()) ball->StartMovement(false);
    else if (auto* finger = obj->GetComponentInParent<PlayerController>()) finger->StartMovement(false);
    MergeEvents::LevelWon.Raise(kCompleteDelay);
}

void DestructableCubePiece::Describe(TypeBuilder<DestructableCubePiece>& t) {
    t.Field("value", &DestructableCubePiece::value)
        .Field("sheild", &DestructableCubePiece::sheild)
        .Field("allBoxes", &DestructableCubePiece::allBoxes)
        .Field("nextObject", &DestructableCubePiece::nextObject)
        .Operation("ApplyForceOnBoxes", &DestructableCubePiece::ApplyForceOnBoxes)
        .Operation("RepelBall", &DestructableCubePiece::RepelBall);
}

}  // namespace GameData::MyScripts
