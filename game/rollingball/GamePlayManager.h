#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/rollingball/BallController.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayUIManager.h"
#include "game/rollingball/LevelProgressTracker.h"
#include "game/rollingball/VibrationManager.h"

namespace RollingBall::MyScripts {


// The rolling-ball level manager: loads the saved course, starts play, counts the ball's lives,
// ends the level at the finish or when the lives run out and moves the saved course on.
class GamePlayManager : public vuvad::Behaviour {
public:
    static constexpr const char* LevelsPath = "Level";
    static constexpr const char* LevelsFolder = "rollingball/";
    static constexpr int TotalLives = 5;
    static constexpr float kStartDelay = 0.1f;

    static GamePlayManager* Instance() { return instance_.get(); }

    bool gameStartFlag = false, gamePauseFlag = false, gameOverFlag = false, gameCompleteFlag = false;
    vuvad::Ref<GamePlayUIManager> uiManager;
    vuvad::Ref<BallController> ball;
    vuvad::Ref<LevelProgressTracker> currentLevel;
    vuvad::Ref<CameraController> cameraController;
    vuvad::Ref<VibrationManager> vibrationManager;
    // The HUD's progress bar and level label, handed to each course as it loads.
    vuvad::Ref<vuvad::Slider> progressSlider;
    vuvad::Ref<vuvad::Text> levelNoText;
    int _liveCount = 0;
    vuvad::Vector3 _ballPositionForRevive;
    vuvad::Quaternion _ballRotationForRevive;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LevelComplete(float delay);
    void LevelFail(float delay);
    bool IsAlive();
    void SetPositionRotationForRevive(vuvad::Vector3 position, vuvad::Quaternion rotation);
    void RewardRefillBalls();
    void RewardNextLevel();
    void StartMode(const std::string& modeName);
    void SetGameToPlay(int no);
    bool IsGameReadyToPlay() const;
    bool IsLevelCompleted() const { return gameCompleteFlag; }
    CameraController* GetCameraController() const { return cameraController.get(); }
    void ShowLevelCompleteAd();
    // Lives exhausted: the respawn point becomes the refill pose, play is over, the fail menu
    // shows after `delay`.
    void LivesExhausted(vuvad::Vector3 position, vuvad::Quaternion rotation, float delay);

    // The course number after `n`, and before it.
    static int NextCourse(int n);
    static int PreviousCourse(int n);
    static std::string CourseResource(int n);

    static void Describe(vuvad::TypeBuilder<GamePlayManager>& t);

private:
    bool LoadCourse();
    void StartLevel();
    void AdvanceCourse();
    void StepBackCourse();
    void EnterGameOver();
    vuvad::Routine LevelCompleteSequence(float delay);
    vuvad::Routine LevelFailSequence(float delay);

    static inline vuvad::Ref<GamePlayManager> instance_;
};
VUVAD_TYPE(GamePlayManager, "RollingBall.GamePlayManager");

}  // namespace RollingBall::MyScripts
