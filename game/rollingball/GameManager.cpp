/*
 * Keeps one manager across scene loads, can write a test course into the saved level, and switches
 * to the gameplay or splash scene on request.
 */
#include "game/rollingball/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/rollingball/PlayerPrefsHandler.h"

namespace RollingBall::MyScripts {

void GameManager::Awake() {
    if (instance_) return;  // a later copy stays in its scene and does nothing
    instance_ = vuvad::Ref<GameManager>(this);
    vuvad::DontDestroyOnLoad(gameObject());
    // Written once, when the surviving copy wakes, so later scene loads do not reset the course.
    if (isTesting) PlayerPrefsHandler::SetCurrentLevel(levelNo);
}

// Just the registered copy clears the slot, so destroying a duplicate leaves Instance() valid.
void GameManager::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

void GameManager::LoadGamePlay() { vuvad::Engine::Instance().scenes().LoadScene(PlayerPrefsHandler::GamePlayScene); }
void GameManager::Restart() { vuvad::Engine::Instance().scenes().LoadScene(PlayerPrefsHandler::SplashScene); }

void GameManager::Describe(vuvad::TypeBuilder<GameManager>& t) {
    t.Field("isTesting", &GameManager::isTesting)
        .Field("levelNo", &GameManager::levelNo)
        .Operation("LoadGamePlay", &GameManager::LoadGamePlay)
        .Operation("Restart", &GameManager::Restart);
}

}  // namespace RollingBall::MyScripts
