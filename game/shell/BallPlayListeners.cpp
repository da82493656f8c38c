/*
 * Connects the events of ball play to the level manager, the HUD, the sounds and the currency
 * counter. ListenToBallPlay attaches the handlers once, and each handler looks its receiver up
 * when the event fires, so no pointer to a scene object is kept from one event to the next. When
 * the receiver is missing the event is dropped, with a warning if it would have ended the level.
 * LevelCompleted and LevelPlayer run the other way: ball play calls them to get an answer.
 */
#include "game/shell/BallPlayListeners.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/merge/MergeEvents.h"
#include "game/shell/Controls.h"
#include "game/shell/CurrencyCounter.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/LevelBasedParams.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

namespace {

using Sound = MergeEvents::Sound;

GamePlayManager* LevelManager() { return GamePlayManager::Instance(); }

// The level manager's HUD, else any in the scene (ball play tried on its own).
Controls* Hud() {
    // Any link of this chain may be missing; a break at any point falls through to the search of
    // the scene.
    if (GamePlayManager* m = LevelManager())
        if (GamePlayUIManager* ui = m->GetGamePlayUIManager())
            if (Controls* c = ui->GetControls()) return c;
    // The search needs an engine, so without one the answer is null, which the callers test for.
    if (!vuvad::Engine::Exists()) return nullptr;
    return vuvad::FindObjectOfType<Controls>(true);
}

void Play(Sound sound) {
    SoundController* sc = SoundController::Instance();
    if (!sc) return;
    // There is no default case, so a new Sound value stays silent until it gets a case here, and
    // compilers can warn about the gap.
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

// Without a level manager this stops before the HUD, even if the scene has one. The player camera
// is optional; the player is enabled either way.
void ShowPlayer() {
    GamePlayManager* manager = LevelManager();
    if (!manager) return;
    if (manager->playerCamera) manager->playerCamera->SetActive(true);
    manager->EnablePlayer(true);
    if (Controls* hud = Hud()) hud->EnableControls();
}

}  // namespace

void ListenToBallPlay() {
    // Handlers are added to what the events already hold, so a second pass would make every sound
    // play twice and every game over start twice.
    static bool attached = false;
    if (attached) return;
    attached = true;
    namespace E = MergeEvents;
    E::SoundRequested.Add(&Play);
    E::GameOver.Add([](float delay) {
        if (auto* m = LevelManager()) m->GameOver(delay);
        else vuvad::Log::Warning("no level manager: game over is not started");
    });
    E::LevelWon.Add([](float delay) {
        if (auto* m = LevelManager()) m->GameComplete(delay);
        else vuvad::Log::Warning("no level manager: the level is not completed");
    });
    // The transform comes by reference, so the level is given the address of the sender's object,
    // not of a copy. Nothing happens while the manager has no current level.
    E::RevivePointPassed.Add([](vuvad::Transform& point) {
        if (GamePlayManager* m = LevelManager())
            if (LevelBasedParams* level = m->currentLevel.get()) level->SetRevivePoint(&point);
    });
    E::LevelMiddleReached.Add([] {
        if (auto* m = LevelManager()) m->SendLevelMiddleProgressionEvent();
    });
    E::PlayerShown.Add(&ShowPlayer);
    E::CoinsCollected.Add([](int coins) {
        if (CurrencyCounter* counter = CurrencyCounter::Instance()) counter->SetCoinsReward(coins);
    });
    E::ScoreChanged.Add([](int score) {
        if (Controls* hud = Hud()) hud->SetScoreText(score);
    });
    E::HighScoreBeaten.Add([] {
        if (Controls* hud = Hud()) hud->ShowHighScoreNotification();
    });
    E::HighScoreChanged.Add([](int score) {
        if (Controls* hud = Hud()) hud->SetHighScoreText(score);
    });
    E::MagnetTimerShown.Add([](bool shown, int value) {
        if (Controls* hud = Hud()) {
            // The value is set before the timer is shown, so it does not appear with the number
            // left from last time.
            hud->SetMagnetEffectTimerValue(value);
            hud->ShowMagnetEffectTimer(shown);
        }
    });
    E::MagnetTimerChanged.Add([](int value) {
        if (Controls* hud = Hud()) hud->SetMagnetEffectTimerValue(value);
    });
    // Assigned, not added: a question has one answer, and a later assignment would replace this
    // one. Without a level manager the level counts as not completed.
    E::LevelCompleted = [] {
        GamePlayManager* m = LevelManager();
        return m && m->IsLevelCompleted();
    };
    // Null without a level manager and also while it has no current player, so callers have to
    // test the result.
    E::LevelPlayer = []() -> vuvad::GameObject* {
        GamePlayManager* m = LevelManager();
        return m ? m->currentPlayer.get() : nullptr;
    };
}

}  // namespace GameData::MyScripts
