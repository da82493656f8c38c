/*
 * Stages the marble finale through operations that are exposed by name in Describe.
 * SetPlayerBallOnTrack lines the ball up for its run, StartScene swaps the player for the marbles
 * and moves the camera, and SetBallsCounter counts balls until the celebration is due. EndScene
 * completes the level separately; reaching the count does not do so by itself.
 */
#include "game/finales/MarblesScene.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/cameras/PerfectCameraController.h"
#include "game/finales/FinaleRun.h"
#include "game/merge/BallController.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts {

using namespace vuvad;

// An assigned camera is used as it is. Otherwise the manager's player camera is searched and the
// result kept; a failed search is tried again on the next call, so callers must accept null.
PerfectCameraController* MarblesScene::Camera() {
    if (!cameraController)
        if (GamePlayManager* manager = GamePlayManager::Instance(); manager && manager->playerCamera)
            cameraController = manager->playerCamera->GetComponentInChildren<PerfectCameraController>(true);
    return cameraController.get();
}

void MarblesScene::SetBallsCounter() {
    // Once the scene has ended, further balls are ignored, so the confetti and the vehicle are set
    // off a single time.
    if (_isSceneEnded) return;
    // The count rises before the comparison, so the call that reaches TotalBalls is the one that
    // ends the scene.
    if (++_ballsCounter < TotalBalls) return;
    _isSceneEnded = true;
    if (confetti) confetti->SetActive(true);
    // The confetti shows at once, while the vehicle's animator waits for kVehicleDelay.
    Invoke(&MarblesScene::InvokeVehicleAnimator, kVehicleDelay);
}

void MarblesScene::SetPlayerBallOnTrack() {
    GamePlayManager* manager = GamePlayManager::Instance();
    if (!manager || !manager->currentPlayer) return;
    GameObject& player = *manager->currentPlayer;
    // Looks on the player object itself and not on its parents; a player without a ball controller
    // is left untouched.
    auto* ball = player.GetComponent<BallController>();
    if (!ball) return;
    ball->startRun = true;
    ball->horizontalMovement = false;
    Vector3 p = player.transform().position();
    // The ball is moved sideways onto this object's x; with sideways steering off it then keeps to
    // that line.
    p.x = transform().position().x;
    player.transform().SetPosition(p);
    ball->ResetCameraTarget();
}

void MarblesScene::StartScene() {
    SetCameraView();
    // The child is found by its exact name, so renaming it in the scene means changing this string
    // too.
    if (Transform* marbles = transform().Find("Balls&FireWorks")) marbles->gameObject().SetActive(true);
    else Log::Warning("MarblesScene on '" + gameObject().name() + "': no child 'Balls&FireWorks'");
    // The player is hidden, so the camera is given its own target next instead of following the
    // player.
    if (GamePlayManager* manager = GamePlayManager::Instance(); manager && manager->currentPlayer)
        manager->currentPlayer->SetActive(false);
    if (PerfectCameraController* camera = Camera()) camera->target = cameraTarget;
    if (light) light->SetActive(true);
}

// Goes through FinaleRun, so a scene without a level manager logs a warning and stays open.
void MarblesScene::EndScene() { FinaleRun::CompleteLevel(kCompleteDelay); }

void MarblesScene::SetCameraView() {
    if (PerfectCameraController* camera = Camera()) camera->SetHeightView(kViewHeightRatio);
}

// The animator is expected to start disabled; enabling it is what sets the vehicle going.
void MarblesScene::InvokeVehicleAnimator() {
    if (vehicleAnimator) vehicleAnimator->set_enabled(true);
}

// The operation names are strings that callers bind to, so renaming a method should leave its
// string as it is.
void MarblesScene::Describe(TypeBuilder<MarblesScene>& t) {
    t.Field("cameraController", &MarblesScene::cameraController)
        .Field("cameraTarget", &MarblesScene::cameraTarget)
        .Field("vehicleAnimator", &MarblesScene::vehicleAnimator)
        .Field("confetti", &MarblesScene::confetti)
        .Field("light", &MarblesScene::light)
        .Operation("SetBallsCounter", &MarblesScene::SetBallsCounter)
        .Operation("SetPlayerBallOnTrack", &MarblesScene::SetPlayerBallOnTrack)
        .Operation("StartScene", &MarblesScene::StartScene)
        .Operation("EndScene", &MarblesScene::EndScene)
        .Operation("SetCameraView", &MarblesScene::SetCameraView)
        .Operation("InvokeVehicleAnimator", &MarblesScene::InvokeVehicleAnimator);
}

}  // namespace GameData::MyScripts
