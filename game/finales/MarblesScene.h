#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace vuvad {
class Animator;
class GameObject;
}  // namespace vuvad

namespace GameData::MyScripts {

class PerfectCameraController;

// The marble-run finale: the player's ball gives way to a burst of marbles that run down a chute
// into a jar, counted as they land; at the twentieth the scene celebrates and the truck drives off.
class MarblesScene : public vuvad::Behaviour {
public:
    static constexpr int TotalBalls = 20;
    static constexpr float kViewHeightRatio = -0.5f;
    static constexpr float kVehicleDelay = 2.0f;
    static constexpr float kCompleteDelay = 1.0f;

    vuvad::Ref<PerfectCameraController> cameraController;  // none: the level's player camera
    vuvad::Ref<vuvad::Transform> cameraTarget;
    vuvad::Ref<vuvad::Animator> vehicleAnimator;  // disabled until the end
    vuvad::Ref<vuvad::GameObject> confetti;
    vuvad::Ref<vuvad::GameObject> light;
    int _ballsCounter = 0;
    bool _isSceneEnded = false;

    // One marble arrived.
    void SetBallsCounter();
    // The ball runs straight down the middle, no longer steered.
    void SetPlayerBallOnTrack();
    // The ball gives way to the marbles; the camera watches the run.
    void StartScene();
    void EndScene();
    void SetCameraView();
    void InvokeVehicleAnimator();

    static void Describe(vuvad::TypeBuilder<MarblesScene>& t);

private:
    PerfectCameraController* Camera();
};
VUVAD_TYPE(MarblesScene, "MarblesScene");

}  // namespace GameData::MyScripts
