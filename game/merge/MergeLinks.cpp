/*
 * Passes ball play's requests on to the level manager, the HUD and the sound controller, looking
 * each one up afresh on every call and storing nothing here. When one is absent, a request is
 * dropped, with a logged warning for the two level endings, and a question gets a fallback answer.
 */
#include "game/merge/MergeLinks.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/shell/Controls.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts::MergeLinks {

GamePlayManager* LevelManager() { return GamePlayManager::Instance(); }

Controls* Hud() {
    // Each link from manager to UI to controls may be null; a break at any of them falls through
    // to the scene search below, which needs an existing engine.
    if (GamePlayManager* m = LevelManager())
        if (GamePlayUIManager* ui = m->GetGamePlayUIManager())
            if (Controls* c = ui->GetControls()) return c;
    if (!vuvad::Engine::Exists()) return nullptr;
    return vuvad::FindObjectOfType<Controls>(true);
}

// The game manager's answer wins; the mode held in the preferences decides just when there is no
// manager.
bool InfiniteMode() {
    if (auto* gm = GameManager::Instance()) return gm->IsInfiniteMode();
    return PlayerPrefsHandler::CurrentMode() == GameMode::Infinite;
}

bool RollingBallMode() {
    if (auto* gm = GameManager::Instance()) return gm->IsRollingBallMode();
    return PlayerPrefsHandler::CurrentMode() == GameMode::RollingBall;
}

void Play(Sound sound) {
    SoundController* sc = SoundController::Instance();
    if (!sc) return;
    switch (sound) {
        case Sound::BallHit: sc->PlayBallHitSound(); break;
        case Sound::BallMerge: sc->PlayBallMergeSound(); break;
        case Sound::BallUnmerge: sc->PlayBallUnMergeSound(); break;
        case Sound::Parking: sc->PlayParkingSound(); break;
        case Sound::WaterSplash: sc->PlayBallWaterSplashSound(); break;
        case Sound::WallBreaking: sc->PlayWallBreakingSound(); break;
        case Sound::Buy: sc->PlayBuySound(); break;
    }
}

void GameOver(float delay) {
    if (auto* m = LevelManager()) m->GameOver(delay);
    else vuvad::Log::Warning("no level manager: game over is not started");
}

void GameComplete(float delay) {
    if (auto* m = LevelManager()) m->GameComplete(delay);
    else vuvad::Log::Warning("no level manager: the level is not completed");
}

// With no manager the level counts as not completed, so callers carry on as in a running level.
bool LevelCompleted() {
    auto* m = LevelManager();
    return m && m->IsLevelCompleted();
}

}  // namespace GameData::MyScripts::MergeLinks
