/*
 * Keeps one manager alive across scene loads, settles the mode at startup and loads the scene that
 * belongs to a mode. The mode itself is stored through PlayerPrefsHandler, not in this class, so
 * the mode queries and StartMode follow whatever was saved last. Loading the current mode's scene
 * again is also how a level restarts and how the next one begins.
 */
#include "game/shell/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "game/common/GameMode.h"
#include "game/common/PlayerPrefsHandler.h"

namespace GameData::MyScripts {

int GameManager::SceneIndexOf(GameMode mode) {
    switch (mode) {
        case GameMode::Infinite: return 2;
        case GameMode::RollingBall: return 3;
        case GameMode::Merge: break;
    }
    // Merge mode and any value outside the enum both end up here.
    return 1;
}

void GameManager::Awake() {
    if (instance_) return;  // a later copy stays in its scene and does nothing
    instance_ = vuvad::Ref<GameManager>(this);
    vuvad::DontDestroyOnLoad(gameObject());
    vuvad::Application::SetTargetFrameRate(60);
    if (isTesting) {
        PlayerPrefsHandler::SetCurrentMode(ModeOfNumber(modeNo));
        PlayerPrefsHandler::SetCurrentLevel(ModeOfNumber(modeNo), levelNo);
        // Raised after the mode and level are saved, so a listener that reads them back sees the
        // testing values.
        TestingLevelChosen.Raise(levelNo);
    } else {
        PlayerPrefsHandler::SetCurrentMode(GameMode::Merge);
    }
    // Reached only by the copy that became the instance, so loading a scene that holds another
    // copy does not reset the value.
    vuvad::Preferences::SetInt(PlayerPrefsHandler::ReviveKey, 0);
}

bool GameManager::IsBallMergeMode() const { return PlayerPrefsHandler::CurrentMode() == GameMode::Merge; }
bool GameManager::IsInfiniteMode() const { return PlayerPrefsHandler::CurrentMode() == GameMode::Infinite; }
bool GameManager::IsRollingBallMode() const { return PlayerPrefsHandler::CurrentMode() == GameMode::RollingBall; }

int GameManager::GetModeNo(const std::string& modeName) { return ModeNumber(ModeOfName(modeName)); }

std::string GameManager::GetModeName(int modeNo) { return ModeName(ModeOfNumber(modeNo)); }

int GameManager::GetModeSceneIndex() const { return SceneIndexOf(PlayerPrefsHandler::CurrentMode()); }

int GameManager::GetModeSceneIndex(const std::string& modeName) const { return SceneIndexOf(ModeOfName(modeName)); }

void GameManager::StartMode() { vuvad::Engine::Instance().scenes().LoadScene(GetModeSceneIndex()); }

// Loads the named mode's scene but leaves the saved mode alone; a later StartMode without a name
// still goes by the saved one.
void GameManager::StartMode(const std::string& modeName) {
    vuvad::Engine::Instance().scenes().LoadScene(GetModeSceneIndex(modeName));
}

// Alternates between 0 and 1: from 0 the next value is 1, from 1 it would be 2 and wraps to 0.
void GameManager::SetEndingSceneIndex() {
    int next = _endingSceneIndex + 1;
    _endingSceneIndex = next > 1 ? 0 : next;
}

void GameManager::Describe(vuvad::TypeBuilder<GameManager>& t) {
    t.Field("isTesting", &GameManager::isTesting)
        .Field("modeNo", &GameManager::modeNo)
        .Field("levelNo", &GameManager::levelNo)
        .Field("isFreeStop", &GameManager::isFreeStop)
        .Operation("StartMode", static_cast<void (GameManager::*)()>(&GameManager::StartMode))
        .Operation("StartMode", static_cast<void (GameManager::*)(const std::string&)>(&GameManager::StartMode))
        .Operation("SetEndingSceneIndex", &GameManager::SetEndingSceneIndex);
}

}  // namespace GameData::MyScripts
