#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/shell/Controls.h"
#include "game/shell/GamePlayUIManager.h"

namespace GameData::MyScripts {

class BallController;
class LevelBasedParams;

// The level manager of the merge and infinite scenes: builds the saved level, places the player,
// camera and finale, starts the run on the tap, and runs both ends of a level. Granted rewards
// reach the player ball through it.
class GamePlayManager : public vuvad::Behaviour {
public:
    static constexpr int kSkinCount = 9;
    static GamePlayManager* Instance() { return instance_.get(); }

    // Scene references.
    vuvad::Ref<GamePlayUIManager> uiManager;
    vuvad::Ref<BallController> ballController;
    vuvad::Ref<vuvad::GameObject> oldCamera;
    vuvad::Ref<vuvad::Transform> playerPositions;  // child n: where level n starts; no children: every level
    vuvad::Ref<vuvad::GameObject> levelFailTrigger;
    std::vector<vuvad::Ref<vuvad::GameObject>> endingScenes;
    // Scene-wired calls when the run starts on the tap, and once when the level is won or lost.
    vuvad::ActionList onRunStart;
    vuvad::ActionList onLevelEnd;

    // Run state.
    vuvad::Ref<LevelBasedParams> currentLevel;
    vuvad::Ref<vuvad::GameObject> currentPlayer;
    vuvad::Ref<vuvad::GameObject> playerCamera;
    vuvad::Ref<vuvad::GameObject> endingScene;  // the finale set-up placed for this level
    bool gameStartFlag = false;
    bool gamePauseFlag = false;
    bool gameOverFlag = false;
    bool gameCompleteFlag = false;
    bool gameContinueFlag = false;
    std::array<bool, kSkinCount> isBallUnlocked{};
VUVAD_TYPE(GamePlayManager, "GamePlayManager");
    bool isLevelCompleteRewardGiven = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool IsGameReadyToPlay() const;
    bool IsLevelCompleted() const { return gameCompleteFlag; }
    bool IsLevelFailed() const { return gameOverFlag; }
    GamePlayUIManager* GetGamePlayUIManager() const { return uiManager.get(); }
    // 0 start, 1 pause, 2 over, anything else complete; the other main flags are cleared.
    void SetGameToPlay(int no);

    void StartPlaying();
    void EnablePlayer(bool flag);
    void GameComplete(float delay);
    void GameOver(float delay);
    void RevivePlayer();

    // Reward entries: each runs its worker 0.2 s later.
    void UpgradeBall();
    void RewardShield();
    void RewardMagnet();
    void RewardSkin();
    void DownGradeWall();
    void InvokeBallUpgrade();
    void InvokeBallShield();
    void InvokeBallMagnet();
    void InvokeBallSkin();
    void InvokeDownGradeWall();

    void SaveBallSkinUnlocked(int index);
    // A reward panel the player is still using holds the next level back; its payout starts it.
    void HoldNextLevel(const vuvad::Behaviour& holder, bool hold);
    bool NextLevelHeld() const;
    void SetHighScore(int newScore);
    void SendLevelMiddleProgressionEvent();
    void SendInfiniteProgressionEvent(int patchesCount);
    // The two names an analytics back end would receive for the level being played.
    std::array<std::string, 2> LevelProgressionNames() const;
    std::array<std::string, 2> InfiniteProgressionNames(int patchesCount) const;

    // The level index the set-up built (after falling back from a bad saved number), or -1.
    int levelIndex() const { return levelIndex_; }

    static void Describe(vuvad::TypeBuilder<GamePlayManager>& t);

private:
    void CurrentLevelSettings();
    bool BuildLevel(int index);
    void PlaceEndingScene();
    void AttachCamera();
    void DetachCamera();
    vuvad::Transform* StartPoint() const;
    vuvad::Routine LevelStart();
    vuvad::Routine LevelCompleteSequence(float delay);
    vuvad::Routine GameOverSequence(float delay);
    void LevelCompleteAdPoint();
    void Restart();
    bool MergeMode() const;
    bool InfiniteMode() const;

    int levelIndex_ = -1;
    std::vector<vuvad::Ref<vuvad::Behaviour>> nextLevelHolds_;
    static inline vuvad::Ref<GamePlayManager> instance_;
};

}  // namespace GameData::MyScripts
