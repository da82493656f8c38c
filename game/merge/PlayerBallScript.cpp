/*
 * Doubles or halves a ball by swapping its visual, with `ChangeValue` as the single place where
 * number and object change together. Both contact handlers depend on its result or its refusal to
 * move to a value without a visual.
 */
#include "game/merge/PlayerBallScript.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/common/Names.h"
#include "game/merge/Ball.h"

namespace GameData::MyScripts {

using namespace vuvad;

void PlayerBallScript::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other || !layerToDetect.Contains(other->layer()) || !other->CompareTag(Tags::Ball)) return;
    Ball* ball = other->GetComponent<Ball>();
    if (!ball || ball->GetNumber() != currentBall.ballNumber) return;
    // The other ball is hidden just after the change succeeds, so a missing visual leaves both
    // balls in play. With 2 against 2, an entry for 4 is needed.
    if (!ChangeValue(currentBall.ballNumber * 2)) return;
    if (Transform* effect = transform().Find("MergeEffect")) effect->gameObject().SetActive(true);
    other->SetActive(false);
}

void PlayerBallScript::OnTriggerEnter(Collider& other) {
    GameObject& zone = other.gameObject();
    if (!layerToDetect.Contains(zone.layer()) || !zone.CompareTag(Tags::Obstacle) || degradeFlag)
        return;
    // Set until the obstacle is left, so overlapping colliders halve once. At 2 the request is for
    // 1, which is refused unless `playerBalls` has such an entry.
    degradeFlag = true;
    ChangeValue(currentBall.ballNumber / 2);
}

void PlayerBallScript::OnTriggerExit(Collider& other) {
    GameObject& zone = other.gameObject();
    if (layerToDetect.Contains(zone.layer()) && zone.CompareTag(Tags::Obstacle)) degradeFlag = false;
}

// A value without a visual keeps the ball as it was (a content error), instead of removing the player.
bool PlayerBallScript::ChangeValue(int number) {
    const PlayerBall* match = nullptr;
    for (const PlayerBall& entry : playerBalls)
        if (entry.ballNumber == number && entry.ballObject) match = &entry;
    if (!match) {
        Log::Error("PlayerBallScript on '" + gameObject().name() + "': no ball visual for value " +
                   std::to_string(number) + "; keeping " + std::to_string(currentBall.ballNumber));
        return false;
    }
    // Hiding before showing matters when both values share one object: it ends up visible.
    if (currentBall.ballObject) currentBall.ballObject->SetActive(false);
    currentBall.ballNumber = number;
    currentBall.ballObject = match->ballObject;
    currentBall.ballObject->SetActive(true);
    return true;
}

void PlayerBallScript::Describe(TypeBuilder<PlayerBallScript>& t) {
    t.Field("currentBall", &PlayerBallScript::currentBall)
        .Field("playerBalls", &PlayerBallScript::playerBalls)
        .Field("layerToDetect", &PlayerBallScript::layerToDetect);
}

}  // namespace GameData::MyScripts
