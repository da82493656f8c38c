/*
 * Sets up the rolling-ball mode once per run: it connects the shell's choice of a test level to
 * the mode's stored level, then registers the mode's component types.
 */
#include "game/rollingball/RollingBallTypes.h"
#include "registered/vuvad_game_rollingball.h"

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
    // Keeps its value between calls. Without it, a second call would add the handler to
    // TestingLevelChosen again.
    static bool done = false;
    if (done) return;
    // Set before the work, so a call made from within the registration returns at once.
    done = true;
    // A chosen test level overwrites the saved current level. The level counter is left alone, so
    // the label's number does not follow the choice.
    GameData::MyScripts::GameManager::TestingLevelChosen.Add(&PlayerPrefsHandler::SetCurrentLevel);
    vuvad::registered::vuvad_game_rollingball();
}

}  // namespace RollingBall::MyScripts
