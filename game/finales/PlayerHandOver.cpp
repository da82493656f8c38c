/*
 * Swaps the player's ball and the ending's ball in either direction. TakeOver places the ending's
 * ball, switches the player off and passes the player's number to TakeValue, which spreads it over
 * size, label, material, stickman number, breaker and jump. GiveBack hides that ball and shows the
 * player's again. Unset references are skipped one by one, so an ending can wire just the parts it
 * has.
 */
#include "game/finales/PlayerHandOver.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "game/finales/JumpOnEnd.h"
#include "game/finales/StickManTextureSetting.h"
#include "game/finales/TilesBreaker.h"
#include "game/merge/BallValue.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts {

void PlayerHandOver::TakeOver() {
    auto* manager = GamePlayManager::Instance();
    vuvad::GameObject* player = manager ? manager->currentPlayer.get() : nullptr;
    auto* merge = player ? player->GetComponent<PlayerBallMerge>() : nullptr;
    // A missing manager, player or merge component all end as a null `merge`, so past this test
    // `manager` and `player` are known to be set.
    if (!merge) {
        vuvad::Log::Warning("PlayerHandOver: no player ball to take over from");
        return;
    }
    if (ball && moveBallToPlayer) ball->transform().SetPosition(player->transform().position());
    manager->EnablePlayer(false);
    TakeValue(merge->GetPlayerNumber());
}

void PlayerHandOver::GiveBack() {
    auto* manager = GamePlayManager::Instance();
    vuvad::GameObject* player = manager ? manager->currentPlayer.get() : nullptr;
    if (!player) {
        vuvad::Log::Warning("PlayerHandOver: no player ball to give the level back to");
        return;
    }
    if (ball) ball->SetActive(false);
    // Only shown: the run itself starts on the player's tap.
    player->SetActive(true);
}

void PlayerHandOver::TakeValue(int playerValue) {
    // Refused before anything is written, so the earlier value and look stay as they were.
    if (!BallValue::IsBallValue(playerValue)) {
        vuvad::Log::Warning("PlayerHandOver: " + std::to_string(playerValue) + " is not a ball value");
        return;
    }
    value = playerValue;
    const std::string text = std::to_string(value);
    if (ball) ball->transform().SetLocalScale(vuvad::Vector3::one() * BallValue::Size(value));
    if (ballNumber) ballNumber->SetText(text);
    if (ballMesh) {
        std::string why;
        // The material is found by number, so 8 asks for "balls/Ball8". If loading fails, the old
        // material stays and the reason is logged.
        if (auto material = vuvad::Resources::Load<vuvad::Material>("balls/Ball" + text, &why))
            ballMesh->set_sharedMaterial(material);
        else
            vuvad::Log::Warning("PlayerHandOver: " + why);
    }
    for (const auto& n : numbers)
        if (n) {
            // The texture offset takes the value's index, not the value itself.
            n->index = BallValue::IndexOf(value);
            n->SetTextureOffset(n->index);
        }
    // These two hold their own copies, so a later change to `value` reaches them only through
    // another TakeValue.
    if (breaker) breaker->playerLevel = value;
    if (jumpOnEnd) jumpOnEnd->playerValue = value;
}

void PlayerHandOver::Describe(vuvad::TypeBuilder<PlayerHandOver>& t) {
    t.Field("ball", &PlayerHandOver::ball)
        .Field("ballMesh", &PlayerHandOver::ballMesh)
        .Field("ballNumber", &PlayerHandOver::ballNumber)
        .Field("numbers", &PlayerHandOver::numbers)
        .Field("breaker", &PlayerHandOver::breaker)
        .Field("jumpOnEnd", &PlayerHandOver::jumpOnEnd)
        .Field("moveBallToPlayer", &PlayerHandOver::moveBallToPlayer)
        .Operation("TakeOver", &PlayerHandOver::TakeOver)
        .Operation("TakeValue", &PlayerHandOver::TakeValue)
        .Operation("GiveBack", &PlayerHandOver::GiveBack);
}

}  // namespace GameData::MyScripts
