/*
 * Carries one level from set-up to its end. Start reads the saved level, builds it, places the
 * player, camera and ending scene, and shows the HUD; StartPlaying sets the ball moving.
 * GameComplete or GameOver then settles the result once, guarded by two shared flags, and a timed
 * routine shows the matching menu and reloads the scene through GameManager. RevivePlayer is the
 * way back from a lost run without a reload. Infinite mode builds no level, so currentLevel has to
 * be tested wherever both modes can arrive.
 */
#include "game/shell/GamePlayManager.h"

#include <algorithm>
#include <charconv>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "engine/core/Value.h"
#include "engine/physics/Rigidbody.h"
#include "game/cameras/PerfectCameraController.h"
#include "game/common/PlayState.h"
#include "game/common/GameMode.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/merge/BallController.h"
#include "game/merge/PlayerBallMerge.h"
#include "game/rewards/AdsCaller.h"
#include "game/shell/Controls.h"
#include "game/shell/CurrencyCounter.h"
#include "game/shell/GameManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/LevelBasedParams.h"
#include "game/shell/Levels.h"
#include "game/shell/SoundController.h"
#include "game/rewards/AdBreak.h"

namespace GameData::MyScripts {

using game::host::Constant;
using game::host::HostState;
using vuvad::GameObject;
using vuvad::Log;
using vuvad::Transform;

namespace {

constexpr float kLevelStartDelay = 0.25f;
constexpr float kRewardDelay = 0.2f;
constexpr float kLevelCompleteHold = 2.0f;
// Long enough to read why the level ended before it starts over.
constexpr float kLevelFailedHold = 1.5f;

std::string CurrentModeName() { return ModeName(PlayerPrefsHandler::CurrentMode()); }

// The saved level of the current mode, or 0 (with an error) when it is not a level of the cycle.
int SavedLevelNumber(bool report) {
    // The saved number is a position in the play order, not the index of a level; LevelIndexOf
    // makes that step.
    int n = PlayerPrefsHandler::GetCurrentLevel(PlayerPrefsHandler::CurrentMode());
    if (n >= 0 && n < Levels::MergeBallsTotalLevels) return n;
    if (report)
        Log::Error("GamePlayManager: saved level " + std::to_string(n) + " is not a level of the cycle (0 to " +
                   std::to_string(Levels::MergeBallsTotalLevels - 1) + "); playing level 0");
    return 0;
}

// Turns a position in the play order into an index in the level list. The position is not checked
// here, so it must come from SavedLevelNumber, which keeps it inside the cycle.
int LevelIndexOf(int levelNumber) {
    const std::string& entry = Levels::LevelsSequenceArray[static_cast<std::size_t>(levelNumber)];
    int index = 0;
    auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), index);
    // The whole entry has to be a number: "12" is accepted, while "12a" stops the parse before the
    // end and is rejected.
    if (ec != std::errc() || end != entry.data() + entry.size()) {
        Log::Error("GamePlayManager: level order entry '" + entry + "' is not a number; playing level 0");
        return 0;
    }
    return index;
}

PerfectCameraController* CameraOf(GameObject* camera) {
    return camera ? camera->GetComponentInChildren<PerfectCameraController>(true) : nullptr;
}

}  // namespace

void GamePlayManager::Awake() {
    instance_ = vuvad::Ref<GamePlayManager>(this);
    if (auto* sound = SoundController::Instance()) sound->PlayBackgroundMusic();
    int skins = PlayerPrefsHandler::BallSkinsUnlocked();
    // Each bit of the saved number stands for one skin: a value of 5, binary 101, unlocks skins 0
    // and 2.
    for (int i = 0; i < kSkinCount; ++i) isBallUnlocked[static_cast<std::size_t>(i)] = (skins >> i) & 1;
    if (vuvad::Preferences::GetInt(PlayerPrefsHandler::FirstPlayKey, 0) == 0)
        vuvad::Preferences::SetInt(PlayerPrefsHandler::FirstPlayKey, 1);
}

void GamePlayManager::Start() {
    if (auto* ads = game::rewards::AdsCaller::Instance()) ads->ShowBanner();
    CurrentLevelSettings();
}

void GamePlayManager::OnDestroy() {
    // Guarded so that a manager which has already registered itself in Awake keeps its place when
    // an older one is destroyed.
    if (instance_.get() == this) instance_.Reset();
}

bool GamePlayManager::MergeMode() const { return PlayerPrefsHandler::CurrentMode() == GameMode::Merge; }
bool GamePlayManager::InfiniteMode() const { return PlayerPrefsHandler::CurrentMode() == GameMode::Infinite; }

// The start flag alone is not enough: a pause or either kind of ending makes this false again.
bool GamePlayManager::IsGameReadyToPlay() const {
    return gameStartFlag && !gamePauseFlag && !gameOverFlag && !gameCompleteFlag;
}

void GamePlayManager::SetGameToPlay(int no) {
    GameData::MyScripts::SetPlayState(no, gameStartFlag, gamePauseFlag, gameOverFlag, gameCompleteFlag);
}

void GamePlayManager::CurrentLevelSettings() {
    // The player and camera are known in every mode: later steps of either mode reach them.
    if (ballController) {
        currentPlayer = &ballController->gameObject();
        playerCamera = oldCamera;
    }
    // Infinite mode needs only the camera and the HUD, and leaves currentLevel empty and
    // levelIndex_ unset. Without a GameManager this branch is not taken, and the scene is set up
    // like a level whatever the saved mode says.
    if (GameManager::Instance() && InfiniteMode()) {
        if (ballController) AttachCamera();
        if (uiManager) uiManager->SwitchMenu(Menus::HUD);
        return;
    }
    if (!ballController) {
        Log::Warning("ballController is not assigned in GamePlayManager. Skipping CurrentLevelSettings.");
        return;
    }
    int index = LevelIndexOf(SavedLevelNumber(true));
    if (!BuildLevel(index)) {
        // Falls back to level 0 once. If the failed level was 0 itself, the second try is skipped,
        // as it would fail in the same way.
        if (index == 0 || !BuildLevel(0)) {
            Log::Error("GamePlayManager: no level could be built; the scene stays without a level");
            return;
        }
        Log::Error("GamePlayManager: playing level 0 instead of level " + std::to_string(index));
    }
    // From here on currentLevel is set, because BuildLevel returns true only after storing it.
    currentLevel->SetGamePlayManager();
    if (Transform* start = StartPoint())
        currentPlayer->transform().SetPositionAndRotation(start->position(), start->rotation());
    else
        Log::Warning("GamePlayManager: playerPositions has no start point " + std::to_string(levelIndex_));
    // Activated only after being moved, so the player does not show up or start simulating at its
    // old position.
    currentPlayer->SetActive(true);
    if (playerCamera) playerCamera->SetActive(true);
    AttachCamera();
    if (MergeMode()) PlaceEndingScene();
    StartRoutine(LevelStart());
}

// Builds one level and returns whether it can be played. currentLevel and levelIndex_ are written
// only after every check has passed, so after a false result the caller can try another index with
// nothing to undo.
bool GamePlayManager::BuildLevel(int index) {
    std::string why;
    auto levels = vuvad::Resources::Load<Levels>(Levels::ResourceName, &why);
    if (!levels) {
        Log::Error("GamePlayManager: no level list '" + std::string(Levels::ResourceName) + "': " + why);
        return false;
    }
    auto prefab = levels->Level(index, &why);
    if (!prefab) {
        Log::Error("GamePlayManager: " + why);
        return false;
    }
    GameObject* level = vuvad::Instantiate(*prefab);
    if (!level) return false;  // Instantiate logged why
    auto* params = level->GetComponent<LevelBasedParams>();
    if (!params) {
        Log::Error("GamePlayManager: level object '" + prefab->name + "' has no LevelBasedParams");
        // The object has already been created in the scene, so it is removed here; otherwise the
        // fallback level would stand on top of it.
        vuvad::Destroy(level);
        return false;
    }
    currentLevel = params;
    levelIndex_ = index;
    return true;
}

Transform* GamePlayManager::StartPoint() const {
    // The level built here, or (infinite mode builds none) the saved level number itself.
    int n = levelIndex_ >= 0 ? levelIndex_ : SavedLevelNumber(false);
    if (!playerPositions) return nullptr;
    // Without children the object itself is where every level starts.
    if (playerPositions->childCount() == 0) return playerPositions.get();
    // A list shorter than the level index gives no start point: with three children, level 5
    // returns null and CurrentLevelSettings leaves the player where it is.
    if (n >= playerPositions->childCount()) return nullptr;
    return playerPositions->GetChild(n);
}

// Puts the finish at the level's ending point. A prefab named by the level comes first; without
// one, an object from the endingScenes list is moved there and shown. Needs currentLevel to be
// set, which holds after a successful BuildLevel.
void GamePlayManager::PlaceEndingScene() {
    auto* gm = GameManager::Instance();
    const int i = gm ? gm->GetEndingSceneIndex() : 0;
    Transform* point = currentLevel->GetEndingScenePoint(i);
    if (!point) Log::Warning("GamePlayManager: the level has no ending point " + std::to_string(i));
    if (const std::string* name = currentLevel->GetEndingScenePrefab(i)) {
        std::string why;
        auto prefab = vuvad::Resources::Load<vuvad::Prefab>(*name, &why);
        if (!prefab) {
            Log::Error("GamePlayManager: level '" + currentLevel->gameObject().name() + "' ending scene " +
                       std::to_string(i) + " '" + *name + "': " + why);
        } else {
            // A missing point does not stop the ending: the new object is placed at the origin
            // without rotation. The listed object further down simply stays where it was.
            endingScene = vuvad::Instantiate(prefab, point ? point->position() : vuvad::Vector3{},
                                             point ? point->rotation() : vuvad::Quaternion::identity());
        }
    } else if (i < 0 || i >= static_cast<int>(endingScenes.size()) || !endingScenes[static_cast<std::size_t>(i)]) {
        Log::Warning("GamePlayManager: no ending scene " + std::to_string(i));
    } else {
        GameObject& ending = *endingScenes[static_cast<std::size_t>(i)];
        if (point) ending.transform().SetPosition(point->position());
        ending.SetActive(true);
        endingScene = &ending;
    }
    // Advances even if no ending could be placed, so the next level asks for the other one of the
    // two.
    if (gm) gm->SetEndingSceneIndex();
}

// Runs a quarter of a second after set-up. The level is tested again after the wait, since it may
// have been destroyed in between.
vuvad::Routine GamePlayManager::LevelStart() {
    co_await vuvad::WaitForSeconds(kLevelStartDelay);
    if (uiManager) uiManager->SwitchMenu(Menus::HUD);
    if (currentLevel) currentLevel->onLevelStart.Invoke();
}

void GamePlayManager::AttachCamera() {
    auto* camera = CameraOf(playerCamera.get());
    if (!camera || !ballController) {
        Log::Warning("GamePlayManager: the player camera has no PerfectCameraController; it follows nothing");
        return;
    }
    // The camera follows a target supplied by the ball, which need not be the ball's own
    // transform. DetachCamera clears the same field when the run is lost.
    camera->target = ballController->GetCameraTarget();
}

void GamePlayManager::DetachCamera() {
    if (auto* camera = CameraOf(playerCamera.get())) camera->target = nullptr;
}

void GamePlayManager::StartPlaying() {
    if (ballController) ballController->StartMovement(true);
    else Log::Warning("GamePlayManager.StartPlaying: ballController is not assigned");
    // Raised with or without a ball, so listeners cannot take it as proof that the ball is moving.
    onRunStart.Invoke();
}

void GamePlayManager::EnablePlayer(bool flag) {
    if (currentPlayer) currentPlayer->SetActive(flag);
    if (ballController) ballController->startRun = flag;
}

void GamePlayManager::GameComplete(float delay) {
    // Either end settles the level once: a second call would advance it twice.
    if (gameOverFlag || gameCompleteFlag) return;
    // Set before the event is raised, so a listener that calls GameComplete or GameOver in turn is
    // stopped by the check above.
    gameCompleteFlag = true;
    onLevelEnd.Invoke();
    if (uiManager) uiManager->HideAll();
    if (InfiniteMode()) {
        // There is no sequence to advance in infinite mode. The saved 0 also makes
        // LevelCompleteAdPoint return without asking for an ad break.
        PlayerPrefsHandler::SetCurrentLevel(GameMode::Infinite, 0);
    } else {
        int n = SavedLevelNumber(false);
        // The saved level wraps while the counter keeps growing. In a cycle of 30 levels,
        // finishing level 29 saves level 0, yet the counter moves from 29 to 30 and the caption
        // goes on to level 31.
        int next = n >= Levels::MergeBallsTotalLevels - 1 ? 0 : n + 1;
        PlayerPrefsHandler::SetCurrentLevel(PlayerPrefsHandler::CurrentMode(), next);
        PlayerPrefsHandler::SetLevelsCounter(PlayerPrefsHandler::LevelsCounter() + 1);
    }
    // Started after the progress is saved, so leaving the game during the waits below does not
    // lose the completed level.
    StartRoutine(LevelCompleteSequence(delay));
}

vuvad::Routine GamePlayManager::LevelCompleteSequence(float delay) {
    if (uiManager && uiManager->controls) uiManager->controls->EnableHud(false);
    co_await vuvad::WaitForSeconds(delay);
    // Looks at the saved level, which by now is the next one and not the one just finished.
    LevelCompleteAdPoint();
    if (uiManager) uiManager->SwitchMenu(Menus::LevelComplete);
    co_await vuvad::WaitForSeconds(kLevelCompleteHold);
    // A coin payout still flying or counting, or a reward panel still open, starts the next level
    // itself when it is done.
    if (auto* counter = CurrencyCounter::Instance(); counter && counter->payoutRunning()) co_return;
    if (NextLevelHeld()) co_return;
    Restart();
}

// Adds or releases a holder's claim on the reload. While one exists, neither LevelCompleteSequence
// nor CurrencyCounter::Continue starts the next level.
void GamePlayManager::HoldNextLevel(const vuvad::Behaviour& holder, bool hold) {
    // Removes the holder's earlier entry together with references that have gone empty. Holding
    // twice therefore leaves one entry, and a single release is enough.
    std::erase_if(nextLevelHolds_, [&](const vuvad::Ref<vuvad::Behaviour>& h) { return !h || h.get() == &holder; });
    if (hold) nextLevelHolds_.emplace_back(const_cast<vuvad::Behaviour*>(&holder));
}

// Empty references do not count, so a holder that was destroyed without releasing cannot block the
// next level for good.
bool GamePlayManager::NextLevelHeld() const {
    return std::any_of(nextLevelHolds_.begin(), nextLevelHolds_.end(),
                       [](const vuvad::Ref<vuvad::Behaviour>& h) { return static_cast<bool>(h); });
}

void GamePlayManager::LevelCompleteAdPoint() {
    // After the last level of the cycle (saved level back at 0) and in infinite mode: no ad break.
    if (PlayerPrefsHandler::GetCurrentLevel(PlayerPrefsHandler::CurrentMode()) == 0) return;
    game::rewards::RequestAdBreak("GamePlayManager.LevelComplete");
}

void GamePlayManager::GameOver(float delay) {
    // The first ending wins: a loss reported after the level is complete, or a second loss, is
    // ignored.
    if (gameCompleteFlag || gameOverFlag) return;
    gameOverFlag = true;
    onLevelEnd.Invoke();
    // The camera lets go at once, so it no longer tracks the ball during the delay before the
    // menu. RevivePlayer attaches it again.
    DetachCamera();
    game::rewards::RequestAdBreak("GamePlayManager.GameOver");
    StartRoutine(GameOverSequence(delay));
}

vuvad::Routine GamePlayManager::GameOverSequence(float delay) {
    if (uiManager) uiManager->CloseMenu(Menus::HUD);
    co_await vuvad::WaitForSeconds(delay);
    // In merge mode a reward on offer opens the revive popup and ends the routine, so nothing here
    // restarts the level; gameOverFlag stays set until RevivePlayer clears it. The other modes
    // offer no revive and check the ball's score against the record instead.
    if (MergeMode()) {
        auto* bridge = Constant::Require("GamePlayManager.GameOver");
        if (bridge && bridge->getReward() && uiManager) {
            uiManager->SwitchMenu(Menus::RevivePopup);
            co_return;
        }
    } else if (ballController) {
        SetHighScore(ballController->GetScore());
    }
    // No revive to offer (no video, or a bridge in test mode, which answers no): the player still
    // sees that the level was lost before it starts over.
    if (uiManager) uiManager->SwitchMenu(Menus::LevelFailed);
    co_await vuvad::WaitForSeconds(kLevelFailedHold);
    Restart();
}

// Loads the saved mode's scene, and the saved level decides what is played. After GameComplete
// that is the next level; after GameOver nothing was advanced, so the same level starts over.
void GamePlayManager::Restart() {
    if (auto* gm = GameManager::Instance()) gm->StartMode();
    else Log::Warning("GamePlayManager: no game manager; the scene is not reloaded");
}

void GamePlayManager::RevivePlayer() {
    // Set before the HUD is touched, because EnableMenuItems further down reads the flag to decide
    // whether to hide the upgrade button.
    if (auto* gm = GameManager::Instance()) gm->isRevived = true;
    if (!currentPlayer) {
        Log::Warning("GamePlayManager.RevivePlayer: there is no player in this scene");
        return;
    }
    Transform* point = currentLevel ? currentLevel->GetRevivePoint() : nullptr;
    // A level without a revive point, or a scene without a level, sends the player back to the
    // start point.
    if (!point) point = StartPoint();
    auto* body = currentPlayer->GetComponent<vuvad::Rigidbody>();
    // Physics is taken off the body while it is moved and the ball is told to stop, and is handed
    // back only after that. Otherwise forces or leftover motion could act on the ball during the
    // jump.
    if (body) body->SetKinematic(true);
    if (point) currentPlayer->transform().SetPositionAndRotation(point->position(), point->rotation());
    if (uiManager) {
        uiManager->SwitchMenu(Menus::HUD);
        // Shows the menu with the touch pad off, so the revived run waits for another tap, which
        // goes through TapToPlay and StartPlaying.
        if (Controls* hud = uiManager->controls.get()) {
            hud->EnableMenuItems(true);
            hud->DisableControls();
        }
    }
    AttachCamera();
    if (ballController) ballController->StartMovement(false);
    if (body) body->SetKinematic(false);
    if (levelFailTrigger) levelFailTrigger->SetActive(true);
    // Cleared last. Until this line GameOver and GameComplete both return at once, so nothing
    // triggered while the player is being moved can end the level again.
    gameOverFlag = false;
}

// Each reward is applied by its Invoke method a fifth of a second after it is granted. The Invoke
// methods are also published in Describe, and calling one directly skips the delay.
void GamePlayManager::UpgradeBall() { Invoke(&GamePlayManager::InvokeBallUpgrade, kRewardDelay); }
void GamePlayManager::RewardShield() { Invoke(&GamePlayManager::InvokeBallShield, kRewardDelay); }
void GamePlayManager::RewardMagnet() { Invoke(&GamePlayManager::InvokeBallMagnet, kRewardDelay); }
void GamePlayManager::RewardSkin() { Invoke(&GamePlayManager::InvokeBallSkin, kRewardDelay); }
void GamePlayManager::DownGradeWall() { Invoke(&GamePlayManager::InvokeDownGradeWall, kRewardDelay); }

namespace {
// Returns null after a warning that names the caller, so each caller only has to test the pointer.
PlayerBallMerge* PlayerBallOf(const vuvad::Ref<GameObject>& player, const char* caller) {
    auto* ball = player ? player->GetComponent<PlayerBallMerge>() : nullptr;
    if (!ball) Log::Warning(std::string("GamePlayManager.") + caller + ": the player has no PlayerBallMerge");
    return ball;
}
}  // namespace

void GamePlayManager::InvokeBallUpgrade() {
    // The strength of the upgrade comes from the level, the same value Controls shows on the
    // button; without a level the default from LevelBasedParams is used.
    if (auto* ball = PlayerBallOf(currentPlayer, "InvokeBallUpgrade"))
        ball->SpecificUpgrade(currentLevel ? currentLevel->ballUpgradeValue : LevelBasedParams::kDefaultUpgradeValue);
}

void GamePlayManager::InvokeBallShield() {
    if (currentLevel) currentLevel->DisablePowerUpPoint("Shield");
    if (auto* ball = PlayerBallOf(currentPlayer, "InvokeBallShield")) ball->ActivateShield();
}

void GamePlayManager::InvokeBallMagnet() {
    // Infinite mode offers the magnet too but has no level points to disable, so the effect itself
    // goes through ballController and does not depend on a level.
    if (MergeMode() && currentLevel) currentLevel->DisablePowerUpPoint("Magnet");
    if (ballController) ballController->StartMagnetEffect();
    else Log::Warning("GamePlayManager.InvokeBallMagnet: ballController is not assigned");
}

void GamePlayManager::InvokeBallSkin() {
    // Only merge levels carry a skin point to hide; the skin is worn in either mode.
    if (MergeMode() && currentLevel) currentLevel->DisablePowerUpPoint("BallSkin");
    // Reached by name, so this code needs no knowledge of the component that wears the skin.
    // Renaming that operation would not fail to compile; it would only lead to the warning below.
    if (!currentPlayer || !vuvad::CallOperationOn(*currentPlayer, "ApplySkin"))
        Log::Warning("GamePlayManager.InvokeBallSkin: the player has no skin handler; the skin is not shown");
}

void GamePlayManager::InvokeDownGradeWall() {
    // Also called by name, and answered only by a player that publishes WallUpgrade.
    if (!currentPlayer || !vuvad::CallOperationOn(*currentPlayer, "WallUpgrade"))
        Log::Warning("GamePlayManager.InvokeDownGradeWall: the player has no infinite ball; no wall is lowered");
}

void GamePlayManager::SaveBallSkinUnlocked(int index) {
    if (index < 0 || index >= kSkinCount) {
        Log::Error("GamePlayManager.SaveBallSkinUnlocked: there is no skin " + std::to_string(index));
        return;
    }
    isBallUnlocked[static_cast<std::size_t>(index)] = true;
    // Sets one bit and keeps the others: with 5 saved, unlocking skin 1 gives 5 | 2 = 7. The range
    // check above keeps the shift within the known skins.
    PlayerPrefsHandler::SetBallSkinsUnlocked(PlayerPrefsHandler::BallSkinsUnlocked() | (1 << index));
}

void GamePlayManager::SetHighScore(int newScore) {
    // Equalling the record does not count as a new one, so nothing is written and the HUD text
    // stays.
    if (newScore <= PlayerPrefsHandler::HighScore()) return;
    PlayerPrefsHandler::SetHighScore(newScore);
    if (uiManager && uiManager->controls) uiManager->controls->SetHighScoreText(newScore);
}

// Composes the same event name in two spellings, one with spaces and one with underscores. For a
// mode named X and a counter of 4 they are "Mode X Level 5" and "Mode_X_Level_5".
std::array<std::string, 2> GamePlayManager::LevelProgressionNames() const {
    std::string m = CurrentModeName();
    std::string k = std::to_string(PlayerPrefsHandler::LevelsCounter() + 1);
    return {"Mode " + m + " Level " + k, "Mode_" + m + "_Level_" + k};
}

// Follows the same pattern but uses the patch count as it is, without adding one: 7 gives "Mode X
// PatchesCount 7".
std::array<std::string, 2> GamePlayManager::InfiniteProgressionNames(int patchesCount) const {
    std::string m = CurrentModeName();
    std::string c = std::to_string(patchesCount);
    return {"Mode " + m + " PatchesCount " + c, "Mode_" + m + "_PatchesCount_" + c};
}

// No analytics back end is attached: the names are composed for one to pick up.
void GamePlayManager::SendLevelMiddleProgressionEvent() { (void)LevelProgressionNames(); }
void GamePlayManager::SendInfiniteProgressionEvent(int patchesCount) { (void)InfiniteProgressionNames(patchesCount); }

void GamePlayManager::Describe(vuvad::TypeBuilder<GamePlayManager>& t) {
    // The strings are the names by which these members are reached at run time, so changing one
    // can break a caller that the compiler does not check.
    t.Field("uiManager", &GamePlayManager::uiManager)
        .Field("ballController", &GamePlayManager::ballController)
        .Field("oldCamera", &GamePlayManager::oldCamera)
        .Field("playerPositions", &GamePlayManager::playerPositions)
        .Field("levelFailTrigger", &GamePlayManager::levelFailTrigger)
        .Field("endingScenes", &GamePlayManager::endingScenes)
        .Field("onRunStart", &GamePlayManager::onRunStart)
        .Field("onLevelEnd", &GamePlayManager::onLevelEnd)
        .Field("isLevelCompleteRewardGiven", &GamePlayManager::isLevelCompleteRewardGiven)
        .Operation("SetGameToPlay", &GamePlayManager::SetGameToPlay)
        .Operation("StartPlaying", &GamePlayManager::StartPlaying)
        .Operation("EnablePlayer", &GamePlayManager::EnablePlayer)
        .Operation("GameComplete", &GamePlayManager::GameComplete)
        .Operation("GameOver", &GamePlayManager::GameOver)
        .Operation("RevivePlayer", &GamePlayManager::RevivePlayer)
        .Operation("UpgradeBall", &GamePlayManager::UpgradeBall)
        .Operation("RewardShield", &GamePlayManager::RewardShield)
        .Operation("RewardMagnet", &GamePlayManager::RewardMagnet)
        .Operation("RewardSkin", &GamePlayManager::RewardSkin)
        .Operation("DownGradeWall", &GamePlayManager::DownGradeWall)
        .Operation("InvokeBallUpgrade", &GamePlayManager::InvokeBallUpgrade)
        .Operation("InvokeBallShield", &GamePlayManager::InvokeBallShield)
        .Operation("InvokeBallMagnet", &GamePlayManager::InvokeBallMagnet)
        .Operation("InvokeBallSkin", &GamePlayManager::InvokeBallSkin)
        .Operation("InvokeDownGradeWall", &GamePlayManager::InvokeDownGradeWall)
        .Operation("SaveBallSkinUnlocked", &GamePlayManager::SaveBallSkinUnlocked)
        .Operation("SetHighScore", &GamePlayManager::SetHighScore)
        .Operation("SendLevelMiddleProgressionEvent", &GamePlayManager::SendLevelMiddleProgressionEvent)
        .Operation("SendInfiniteProgressionEvent", &GamePlayManager::SendInfiniteProgressionEvent);
}

}  // namespace GameData::MyScripts
