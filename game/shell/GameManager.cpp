#include "game/shell/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/core/Time.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/shell/PlayerPrefsHandler.h"

namespace GameData::MyScripts {

namespace {
constexpr int kMergeSceneIndex = 1;
constexpr int kInfiniteSceneIndex = 2;
constexpr int kRollingBallSceneIndex = 3;
}  // namespace

void GameManager::Awake() {
    if (instance_) return;  // a later copy stays in its scene and does nothing
    instance_ = vuvad::Ref<GameManager>(this);
    vuvad::DontDestroyOnLoad(gameObject());
    vuvad::Application::SetTargetFrameRate(60);
    if (isTesting) {
        PlayerPrefsHandler::SetCurrentMode(modeNo);
        PlayerPrefsHandler::SetCurrentLevel(GetModeName(modeNo), levelNo);
        RollingBall::MyScripts::PlayerPrefsHandler::SetCurrentLevel(levelNo);
    } else {
        PlayerPrefsHandler::SetCurrentMode(0);
    }
    vuvad::Preferences::SetInt(PlayerPrefsHandler::ReviveKey, 0);
}

bool GameManager::IsBallMergeMode() const { return PlayerPrefsHandler::CurrentMode() == 0; }
bool GameManager::IsInfiniteMode() const { return PlayerPrefsHandler::CurrentMode() == 1; }
bool GameManager::IsRollingBallMode() const { return PlayerPrefsHandler::CurrentMode() == 2; }

int GameManager::GetModeNo(const std::string& modeName) {
    if (modeName == PlayerPrefsHandler::InfiniteModeName) return 1;
    if (modeName == PlayerPrefsHandler::RollingBallModeName) return 2;
    return 0;
}

std::string GameManager::GetModeName(int modeNo) {
    if (modeNo == 2) return PlayerPrefsHandler::RollingBallModeName;
    if (modeNo == 1) return PlayerPrefsHandler::InfiniteModeName;
    return PlayerPrefsHandler::MergeModeName;
}

namespace {
int SceneIndexOfMode(int mode) {
    switch (mode) {
        case 1: return kInfiniteSceneIndex;
        case 2: return kRollingBallSceneIndex;
        default: return kMergeSceneIndex;
    }
}
}  // namespace

int GameManager::GetModeSceneIndex() const { return SceneIndexOfMode(PlayerPrefsHandler::CurrentMode()); }

int GameManager::GetModeSceneIndex(const std::string& modeName) const {
    if (modeName == PlayerPrefsHandler::InfiniteModeName) return kInfiniteSceneIndex;
    if (modeName == PlayerPrefsHandler::RollingBallModeName) return kRollingBallSceneIndex;
    return kMergeSceneIndex;
}

void GameManager::StartMode() { vuvad::Engine::Instance().scenes().LoadScene(GetModeSceneIndex()); }

void GameManager::StartMode(const std::string& modeName) {
    vuvad::Engine::Instance().scenes().LoadScene(GetModeSceneIndex(modeName));
}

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
