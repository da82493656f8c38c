/*
 * Merges free balls by contact and keeps the visible model in step with the number. A valid
 * collision doubles this ball's number, and SetBall then swaps the visual and plays a short
 * growth. The other ball is marked as merged and deactivated, not destroyed. Entering a level fail
 * trigger deactivates this ball too.
 */
#include "game/merge/BallMerging.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/common/Names.h"
#include "game/merge/Ball.h"
#include "game/merge/MergeEvents.h"

namespace GameData::MyScripts {

using namespace vuvad;

void BallMerging::Start() {
    // A ball assigned beforehand is kept.
    if (!ball) ball = GetComponent<Ball>();
}

void BallMerging::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other || !ball || !layersToDetect.Contains(other->layer()) || !other->CompareTag(Tags::Ball))
        return;
    Ball* otherBall = other->GetComponent<Ball>();
    // Both balls may be told of the same contact. When two 4s touch, the first to react becomes 8
    // and marks the other, so a second reaction finds 8 against 4 and does nothing.
    if (!otherBall || otherBall == ball.get() || otherBall->IsBallMerged() || otherBall->GetNumber() != ball->GetNumber())
        return;
    ball->IncreaseNumber();
    SetBall(ball->GetNumber());
    otherBall->SetMergingFlag(true);
    other->SetActive(false);
}

void BallMerging::SetBall(int number) {
    currentBall.ballNumber = number;
    SwapVisual();
    Grow();
}

void BallMerging::SwapVisual() {
    if (currentBall.ballObject) currentBall.ballObject->SetActive(false);
    // The loop does not stop at the first hit, so the last entry with this number wins; entries
    // without an object are skipped.
    const PlayerBall* match = nullptr;
    for (const PlayerBall& entry : playerBalls)
        if (entry.ballNumber == currentBall.ballNumber && entry.ballObject) match = &entry;
    // A number with no visual ends the ball, which is why Grow checks for a pending destroy before
    // it touches the old model.
    if (!match) {
        Destroy(gameObject());
        return;
    }
    currentBall.ballObject = match->ballObject;
    currentBall.ballTrail = match->ballTrail;
    currentBall.ballObject->SetActive(true);
}

void BallMerging::Grow() {
    if (!currentBall.ballObject || gameObject().IsPendingDestroy()) return;
    Transform& t = currentBall.ballObject->transform();
    const Vector3 previous = t.localScale();
    // A scale of 1.0 drops to 0.9 at once and then eases back to 1.0.
    t.SetLocalScale(previous - Vector3::one() * kShrink);
    Tween::Scale(t, previous, kGrowSeconds).SetEase(Ease::OutBack);
}

void BallMerging::OnTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    if (layersToDetect.Contains(zone.layer()) && zone.CompareTag(Tags::LevelFailTrigger))
        gameObject().SetActive(false);
}

void BallMerging::ShowPlayer() {
    MergeEvents::PlayerShown.Raise();
}

void BallMerging::Describe(TypeBuilder<BallMerging>& t) {
    t.Field("currentBall", &BallMerging::currentBall)
        .Field("playerBalls", &BallMerging::playerBalls)
        .Field("layersToDetect", &BallMerging::layersToDetect)
        .Operation("SetBall", &BallMerging::SetBall)
        .Operation("ShowPlayer", &BallMerging::ShowPlayer);
}

}  // namespace GameData::MyScripts
