#include "game/rollingball/RollingBallTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/rollingball/BallAppearance.h"
#include "game/rollingball/BallControl.h"
#include "game/rollingball/BallController.h"
#include "game/rollingball/BallCustomization.h"
#include "game/rollingball/BallInputProvider.h"
#include "game/rollingball/BallLivesUI.h"
#include "game/rollingball/BallMovement.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/CameraViewController.h"
#include "game/rollingball/DetectionController.h"
#include "game/rollingball/FollowCameras.h"
#include "game/rollingball/GameManager.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/GamePlayUIManager.h"
#include "game/rollingball/LevelProgressTracker.h"
#include "game/rollingball/OnClickEvents.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/rollingball/ReviveTrigger.h"
#include "game/rollingball/RotateRigidbodies.h"
#include "game/rollingball/SewerageSystem.h"
#include "game/rollingball/SimpleTrigger.h"
#include "game/rollingball/Swerve.h"
#include "game/rollingball/TouchInputProvider.h"
#include "game/rollingball/VibrationManager.h"
#include "game/shell/GameManager.h"

namespace RollingBall::MyScripts {

void RegisterRollingBallTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    GameData::MyScripts::GameManager::TestingLevelChosen.Add(&PlayerPrefsHandler::SetCurrentLevel);
    auto& r = vuvad::TypeRegistry::Instance();
    // Names the merge modes also use carry the mode's prefix.
    r.Register<GamePlayManager>("RollingBall.GamePlayManager");
    r.Register<GamePlayUIManager>("RollingBall.GamePlayUIManager");
    r.Register<OnClickEvents>("RollingBall.OnClickEvents");
    r.Register<GameManager>("RollingBall.GameManager");
    r.Register<BallController>("RollingBall.BallController");
    r.Register<BallMovement>("RollingBall.BallMovement");
    r.Register<CameraFollow>("RollingBall.CameraFollow");
    r.Register<CameraControl>("RollingBall.CameraControl");
    r.Register<CameraController>("RollingBall.CameraController");
    r.Register<ChaseCameraController>("ChaseCameraController");
    r.Register<BallInputProvider>("BallInputProvider");
    r.Register<TouchInputProvider>("TouchInputProvider");
    r.Register<BallControl>("BallControl");
    r.Register<Swerve>("Swerve");
    r.Register<RotateRigidbodies>("RotateRigidbodies");
    r.Register<DetectionController>("DetectionController");
    r.Register<ReviveTrigger>("ReviveTrigger");
    r.Register<SewerageSystem>("SewerageSystem");
    r.Register<SimpleTrigger>("RollingBall.SimpleTrigger");
    r.Register<CameraViewTrigger>("CameraViewTrigger");
    r.Register<CameraViewController>("CameraViewController");
    r.Register<LevelFailPanel>("LevelFailPanel");
    r.Register<BallLivesUI>("BallLivesUI");
    r.Register<LevelProgressTracker>("LevelProgressTracker");
    r.Register<BallAppearance>("BallAppearance");
    r.Register<BallCustomization>("BallCustomization");
    r.Register<VibrationManager>("RollingBall.VibrationManager");
}

}  // namespace RollingBall::MyScripts
