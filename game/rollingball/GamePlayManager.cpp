/*
 * Runs one course from load to result. Start loads the saved course and, after a short delay,
 * StartLevel opens play; the level then ends through LevelComplete, LevelFail or LivesExhausted,
 * each of which sets the state at once and leaves the rest to a routine that waits first. The
 * saved course number links one run to the next: it is moved on before the mode is started again,
 * and LoadCourse reads it. The reward operations refill the lives in place or skip to the next
 * course.
 */
#include "game/rollingball/GamePlayManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "game/rewards/AdsCaller.h"
#include "game/rollingball/BallController.h"
#include "game/rollingball/BallLivesUI.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayUIManager.h"
#include "game/rollingball/LevelProgressTracker.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/rollingball/VibrationManager.h"
#include "game/shell/GameManager.h"
#include "game/common/PlayState.h"
#include "game/common/GameMode.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/rewards/RemoteSettings.h"
#include "game/shell/SoundController.h"
#include "game/host/Constant.h"
#include "game/rewards/AdBreak.h"

namespace RollingBall::MyScripts {

using GameData::MyScripts::SoundController;
using vuvad::Log;
using vuvad::Quaternion;
using vuvad::Vector3;
using Store = GameData::MyScripts::PlayerPrefsHandler;

// Wraps after the last course: with a TotalLevels of 10, 8 leads to 9 and 9 to 0. PreviousCourse
// reverses this, 0 going back to 9, which lets StepBackCourse undo an advance.
int GamePlayManager::NextCourse(int n) { return n <= PlayerPrefsHandler::TotalLevels - 2 ? n + 1 : 0; }
int GamePlayManager::PreviousCourse(int n) { return n <= 0 ? PlayerPrefsHandler::TotalLevels - 1 : n - 1; }
// Course 3 gives "rollingball/Level3"; the numbering in the resource names starts at 0.
std::string GamePlayManager::CourseResource(int n) { return std::string(LevelsFolder) + LevelsPath + std::to_string(n); }

void GamePlayManager::Awake() {
    instance_ = vuvad::Ref<GamePlayManager>(this);
}

void GamePlayManager::OnDestroy() {
    // An older manager destroyed after a newer one has woken must not clear the newer one's slot.
    if (instance_.get() == this) instance_.Reset();
}

void GamePlayManager::Start() {
    if (auto* sound = SoundController::Instance()) sound->PlayRollingBallBgMusic();
    if (auto* ads = game::rewards::AdsCaller::Instance()) {
        ads->ShowBanner();
        if (game::rewards::RemoteSettings::InterType == game::rewards::InterstitialPolicy::Timer) ads->StartAdTimer();
    }
    LoadCourse();
    Invoke(&GamePlayManager::StartLevel, kStartDelay);
}

// False means that no course object exists. A course without a tracker counts as loaded, but
// returns before the HUD is wired and the ball placed.
bool GamePlayManager::LoadCourse() {
    int n = PlayerPrefsHandler::GetCurrentLevel();
    if (n < 0 || n >= PlayerPrefsHandler::TotalLevels) {
        Log::Error("GamePlayManager: saved course " + std::to_string(n) + " is not a course (0 to " +
                   std::to_string(PlayerPrefsHandler::TotalLevels - 1) + "); playing course 0");
        n = 0;
        // The replacement is saved too, so AdvanceCourse later counts on from the course actually
        // played.
        PlayerPrefsHandler::SetCurrentLevel(n);
    }
    std::string why;
    auto prefab = vuvad::Resources::Load<vuvad::Prefab>(CourseResource(n), &why);
    if (!prefab) {
        Log::Error("GamePlayManager: no course '" + CourseResource(n) + "': " + why);
        return false;
    }
    vuvad::GameObject* course = vuvad::Instantiate(*prefab);
    if (!course) return false;
    auto* tracker = course->GetComponent<LevelProgressTracker>();
    if (!tracker) {
        Log::Error("GamePlayManager: course '" + prefab->name + "' has no LevelProgressTracker");
        return true;
    }
    currentLevel = vuvad::Ref<LevelProgressTracker>(tracker);
    // Fills gaps only: a course that brings its own slider or label keeps it.
    if (!tracker->progressSlider) tracker->progressSlider = progressSlider;
    if (!tracker->levelNoText) tracker->levelNoText = levelNoText;
    if (ball) {
        // Without a StartPoint the ball stays where the scene put it.
        if (vuvad::Transform* start = course->transform().Find("StartPoint"))
            ball->transform().SetPositionAndRotation(start->position(), start->rotation());
        if (cameraController) cameraController->PauseTheAlignment(true);
    }
    return true;
}

void GamePlayManager::StartLevel() {
    SetGameToPlay(0);
    if (ball) ball->AllowMovement(true);
}

// Callers here pass 0 to start play, 2 for game over and 3 for a finished level; the four flags
// are rewritten together by the shared helper.
void GamePlayManager::SetGameToPlay(int no) {
    GameData::MyScripts::SetPlayState(no, gameStartFlag, gamePauseFlag, gameOverFlag, gameCompleteFlag);
}

bool GamePlayManager::IsGameReadyToPlay() const {
    return gameStartFlag && !gamePauseFlag && !gameOverFlag && !gameCompleteFlag;
}

void GamePlayManager::AdvanceCourse() {
    PlayerPrefsHandler::SetCurrentLevel(NextCourse(PlayerPrefsHandler::GetCurrentLevel()));
    PlayerPrefsHandler::SetLevelCounter(PlayerPrefsHandler::GetLevelCounter() + 1);
}

void GamePlayManager::StepBackCourse() {
    PlayerPrefsHandler::SetCurrentLevel(PreviousCourse(PlayerPrefsHandler::GetCurrentLevel()));
}

void GamePlayManager::LevelComplete(float delay) {
    // The finish can be touched again while the sequence waits; without this test the saved course
    // would advance twice.
    if (gameCompleteFlag) return;
    SetGameToPlay(3);
    AdvanceCourse();
    if (cameraController) cameraController->SetViewForLevelEnd();
    if (vibrationManager) vibrationManager->TapVibrate();
    if (auto* sound = SoundController::Instance()) sound->PlayRollingBallWinSound();
    if (uiManager) uiManager->SwitchMenu(PlayerPrefsHandler::LevelComplete);
    StartRoutine(LevelCompleteSequence(delay));
}

vuvad::Routine GamePlayManager::LevelCompleteSequence(float delay) {
    co_await vuvad::WaitForSeconds(delay);
    // Game over can still be set during the wait. LevelComplete has already advanced the saved
    // course, so it is stepped back to the one just played, and the mode is not started again.
    if (gameOverFlag) {
        StepBackCourse();
        co_return;
    }
    ShowLevelCompleteAd();
    StartMode(GameData::MyScripts::ModeName(GameData::MyScripts::GameMode::RollingBall));
}

void GamePlayManager::ShowLevelCompleteAd() {
    game::rewards::RequestAdBreak("GamePlayManager.ShowLevelCompleteAd");
}

// A call spends a life rather than just asking. Die gets the count before it is raised, so the
// first loss passes 0; from a full five lives, four calls return true and the fifth, passing 4,
// returns false.
bool GamePlayManager::IsAlive() {
    if (uiManager)
        if (BallLivesUI* lives = uiManager->GetBallLivesUI()) lives->Die(_liveCount);
    ++_liveCount;
    return _liveCount < TotalLives;
}

void GamePlayManager::SetPositionRotationForRevive(Vector3 position, Quaternion rotation) {
    _ballPositionForRevive = position;
    _ballRotationForRevive = rotation;
}

// Shared by both losing paths; RewardRefillBalls is what resumes the following paused here.
void GamePlayManager::EnterGameOver() {
    SetGameToPlay(2);
    if (cameraController) cameraController->PauseTheFollowing(true);
}

// Differs from LevelFail in storing the pose first, which RewardRefillBalls later gives back to
// the ball.
void GamePlayManager::LivesExhausted(Vector3 position, Quaternion rotation, float delay) {
    SetPositionRotationForRevive(position, rotation);
    EnterGameOver();
    StartRoutine(LevelFailSequence(delay));
}

void GamePlayManager::LevelFail(float delay) {
    EnterGameOver();
    StartRoutine(LevelFailSequence(delay));
}

// Play is already over while this waits; the sound and the menu are all that is held back.
vuvad::Routine GamePlayManager::LevelFailSequence(float delay) {
    co_await vuvad::WaitForSeconds(delay);
    if (auto* sound = SoundController::Instance()) sound->PlayGameCompleteSound();
    if (uiManager) uiManager->SwitchMenu(PlayerPrefsHandler::LevelFail);
}

void GamePlayManager::RewardRefillBalls() {
    // Restarts the count that IsAlive raises, in step with the refilled lives display.
    _liveCount = 0;
    if (uiManager) {
        if (BallLivesUI* lives = uiManager->GetBallLivesUI()) lives->Refill();
        uiManager->SwitchMenu(PlayerPrefsHandler::HUD);
    }
    if (ball) {
        if (vuvad::Rigidbody* body = ball->body.get()) {
            // The body is kinematic during the move so that forces do not act on it while it is
            // placed. The parent is cleared as well, because DetectionController may have left the
            // ball tied to a platform.
            body->isKinematic = true;
            ball->transform().SetParent(nullptr);
            ball->transform().SetPositionAndRotation(_ballPositionForRevive, _ballRotationForRevive);
            body->isKinematic = false;
        } else {
            Log::Warning("GamePlayManager.RewardRefillBalls: the ball has no body; it stays where it is");
        }
    }
    if (cameraController) {
        cameraController->PauseTheFollowing(false);
        cameraController->PauseTheAlignment(true);
    }
}

void GamePlayManager::RewardNextLevel() {
    // Must come before StartMode, since the next LoadCourse plays whatever number is saved.
    AdvanceCourse();
    StartMode(GameData::MyScripts::ModeName(GameData::MyScripts::GameMode::RollingBall));
}

void GamePlayManager::StartMode(const std::string& modeName) {
    // Store is the GameData handler, separate from this namespace's PlayerPrefsHandler that keeps
    // the course number. The mode is set even when there is no game manager to start it.
    Store::SetCurrentMode(GameData::MyScripts::ModeOfName(modeName));
    if (auto* gm = GameData::MyScripts::GameManager::Instance()) gm->StartMode(modeName);
    else Log::Warning("GamePlayManager.StartMode: no game manager; mode '" + modeName + "' is not started");
}

void GamePlayManager::Describe(vuvad::TypeBuilder<GamePlayManager>& t) {
    t.Field("uiManager", &GamePlayManager::uiManager)
        .Field("ball", &GamePlayManager::ball)
        .Field("cameraController", &GamePlayManager::cameraController)
        .Field("vibrationManager", &GamePlayManager::vibrationManager)
        .Field("progressSlider", &GamePlayManager::progressSlider)
        .Field("levelNoText", &GamePlayManager::levelNoText)
        .Operation("LevelComplete", &GamePlayManager::LevelComplete)
        .Operation("LevelFail", &GamePlayManager::LevelFail)
        .Operation("RewardRefillBalls", &GamePlayManager::RewardRefillBalls)
        .Operation("RewardNextLevel", &GamePlayManager::RewardNextLevel)
        .Operation("StartMode", &GamePlayManager::StartMode)
        .Operation("SetGameToPlay", &GamePlayManager::SetGameToPlay)
        .Operation("ShowLevelCompleteAd", &GamePlayManager::ShowLevelCompleteAd)
        .Operation("StartLevel", &GamePlayManager::StartLevel);
}

}  // namespace RollingBall::MyScripts
