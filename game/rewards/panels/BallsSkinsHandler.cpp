/*
 * Puts one skin on all of the player's balls by switching the skin children of each ball on and
 * off. On start the stored skin is read back and worn if its unlock bit is set. Later callers
 * either pass an index or set one first and call the version without arguments. Both ways end in
 * ApplySkin(int), which also writes the index that the next start reads.
 */
#include "game/rewards/panels/BallsSkinsHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/shell/GamePlayManager.h"

namespace game::rewards {

using vuvad::Log;

void BallsSkinsHandler::Start() {
    // Only an unlocked skin is worn again; a store edited by hand cannot dress the ball for free.
    const int worn = vuvad::Preferences::GetInt(WornSkinKey, -1);
    if (worn < 0 || worn >= kSkinCount) return;
    // Bit n of the mask stands for skin n: a mask of 5 (binary 101) lets skins 0 and 2 through and
    // stops skin 1.
    if (((GameData::MyScripts::PlayerPrefsHandler::BallSkinsUnlocked() >> worn) & 1) == 0) return;
    _ballSkinIndex = worn;
    ApplySkin(worn);
}

void BallsSkinsHandler::ApplySkin() { ApplySkin(_ballSkinIndex); }

void BallsSkinsHandler::ApplySkin(int skinIndex) {
    if (skinIndex < 0 || skinIndex >= kSkinCount) {
        Log::Warning("BallsSkinsHandler.ApplySkin: there is no skin " + std::to_string(skinIndex) + "; the balls keep theirs");
        return;
    }
    if (auto* level = GameData::MyScripts::GamePlayManager::Instance()) level->SaveBallSkinUnlocked(skinIndex);
    for (const auto& ball : ballsSkins) {
        if (!ball) continue;
        // Every child goes off before one comes on, so a ball that lacks this skin ends up showing
        // none.
        for (vuvad::Transform* skin : ball->children()) skin->gameObject().SetActive(false);
        if (skinIndex < ball->childCount()) ball->GetChild(skinIndex)->gameObject().SetActive(true);
        else Log::Warning("BallsSkinsHandler: '" + ball->gameObject().name() + "' has no skin " + std::to_string(skinIndex));
    }
    vuvad::Preferences::SetInt(WornSkinKey, skinIndex);
}

// Answers with the first active child it finds, so the balls are not compared with each other.
int BallsSkinsHandler::ShownSkin() const {
    for (const auto& ball : ballsSkins) {
        if (!ball) continue;
        for (int i = 0; i < ball->childCount(); ++i)
            if (ball->GetChild(i)->gameObject().activeSelf()) return i;
    }
    return -1;
}

void BallsSkinsHandler::Describe(vuvad::TypeBuilder<BallsSkinsHandler>& t) {
    t.Field("ballsSkins", &BallsSkinsHandler::ballsSkins)
        .Field("_ballSkinIndex", &BallsSkinsHandler::_ballSkinIndex)
        .Operation("ApplySkin", static_cast<void (BallsSkinsHandler::*)()>(&BallsSkinsHandler::ApplySkin))
        .Operation("SetSkinIndex", &BallsSkinsHandler::SetSkinIndex);
}

}  // namespace game::rewards
