/*
 * Hides a ball by deactivating its object, so its number and merged mark survive, and registers
 * the fields and operations by name.
 */
#include "game/merge/Ball.h"

#include "engine/core/GameObject.h"

namespace GameData::MyScripts {

void Ball::DestroyBall() { gameObject().SetActive(false); }

void Ball::Describe(vuvad::TypeBuilder<Ball>& t) {
    t.Field("number", &Ball::number)
        .Field("isMerged", &Ball::isMerged)
        .Operation("IncreaseNumber", &Ball::IncreaseNumber)
        .Operation("SetMergingFlag", &Ball::SetMergingFlag)
        .Operation("DestroyBall", &Ball::DestroyBall);
}

}  // namespace GameData::MyScripts
