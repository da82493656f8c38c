/*
 * Swaps the visible ball mesh by skin number, starting from the saved one; SetNextSkin changes
 * just the saved number, so the ball looks the same until ApplySkin runs again.
 */
#include "game/rollingball/BallAppearance.h"

#include "game/rollingball/PlayerPrefsHandler.h"

namespace RollingBall::MyScripts {

void BallAppearance::Start() { ApplySkin(PlayerPrefsHandler::GetSkinNo()); }

void BallAppearance::ApplySkin(int ballSkinNo) {
    // Hiding comes before showing, so reapplying the current skin still ends with its mesh
    // visible.
    for (const BallSkin& s : ballSkins)
        if (s.skinName == _currentSkinName) {
            if (s.skinMesh) s.skinMesh->SetActive(false);
            break;
        }
    for (const BallSkin& s : ballSkins)
        if (static_cast<int>(s.skinName) == ballSkinNo) {
            if (s.skinMesh) s.skinMesh->SetActive(true);
            _currentSkinName = s.skinName;
        }
}

void BallAppearance::SetNextSkin() {
    const int n = PlayerPrefsHandler::GetSkinNo();
    // With six skins, 4 moves on to 5 and 5 wraps to 0.
    PlayerPrefsHandler::SetSkinNo(n > kBallSkinCount - 2 ? 0 : n + 1);
}

void BallAppearance::Describe(vuvad::TypeBuilder<BallAppearance>& t) {
    t.Field("ballSkins", &BallAppearance::ballSkins)
        .Operation("ApplySkin", &BallAppearance::ApplySkin);
}

}  // namespace RollingBall::MyScripts
