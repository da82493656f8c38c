/*
 * Runs a gate that offers the player one step up or down and labels both sides to match. While
 * enabled it listens to OnInfiniteMerge, so the labels follow the player's value; taking a side
 * switches the gate off and then pushes a ball to the player or pops one.
 */
#include "game/infinite/PlusMinus.h"

#include "engine/core/Log.h"
#include "game/infinite/MergeInfinityBall.h"
#include "game/infinite/Tier.h"
#include "game/merge/BallModifier.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts {

using namespace vuvad;

MergeInfinityBall* PlusMinus::Player() {
    GamePlayManager* manager = GamePlayManager::Instance();
    if (!manager || !manager->currentPlayer) return nullptr;
    return manager->currentPlayer->GetComponent<MergeInfinityBall>();
}

void PlusMinus::OnEnable() {
    // Read at once, because changes made while the gate was disabled did not reach it.
    GetPlayerValues();
    MergeInfinityBall::OnInfiniteMerge.Add([this] { GetPlayerValues(); }, this);
}

// The handler captures this, so it must not stay registered after the gate is gone.
void PlusMinus::OnDisable() { MergeInfinityBall::OnInfiniteMerge.RemoveOwner(this); }

void PlusMinus::GetPlayerValues() {
    // Without a player the last known value stays on the labels.
    if (MergeInfinityBall* player = Player()) {
        _no = player->value;
        _character = player->character;
    }
    const Tier now{_no, _character};
    if (plusText) plusText->SetText("+" + Tiers::Label(Tiers::Up(now)));
    // Below a plain 2 there is nothing: that side ends the run.
    const Tier down = Tiers::Down(now);
    if (minusText) minusText->SetText(down == now ? "-" : "-" + Tiers::Label(down));
}

void PlusMinus::UpgradePlayer() {
    MergeInfinityBall* player = Player();
    // Switched off before the checks, so the gate is spent even when no ball can be pushed.
    gameObject().SetActive(false);
    if (!player || !ballToPlusMinus) {
        Log::Warning("PlusMinus.UpgradePlayer: " + std::string(player ? "no ballToPlusMinus" : "no infinite player"));
        return;
    }
    ballToPlusMinus->selectBallNumberRandomly = false;
    // The ball gets the player's own value because equal balls merge: a player at 4 is handed a 4
    // and becomes 8.
    ballToPlusMinus->SetSpecificStringValue(player->value, player->character);
    player->PushInStack(&ballToPlusMinus->gameObject());
    ballToPlusMinus->gameObject().SetActive(true);
}

void PlusMinus::DegradePlayer() {
    gameObject().SetActive(false);
    if (MergeInfinityBall* player = Player()) player->PopFromStack();
}

void PlusMinus::Describe(TypeBuilder<PlusMinus>& t) {
    t.Field("ballToPlusMinus", &PlusMinus::ballToPlusMinus)
        .Field("plusText", &PlusMinus::plusText)
        .Field("minusText", &PlusMinus::minusText)
        .Operation("GetPlayerValues", &PlusMinus::GetPlayerValues)
        .Operation("UpgradePlayer", &PlusMinus::UpgradePlayer)
        .Operation("DegradePlayer", &PlusMinus::DegradePlayer);
}

}  // namespace GameData::MyScripts
