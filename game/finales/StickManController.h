#pragma once
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"

namespace GameData::MyScripts {

// The stickman who turns into the ball and back. At the level start he runs and rolls up into the
// ball; at the level end the ball unrolls into him, he runs and jumps into the cannon, which shoots
// him through a column of numbered glass tiles (upwards along downToUpTiles, or up and down onto
// upToDownTiles). The tiles he is too weak for stop him (TilesBreaker), and his last stunt
// completes the level.
class StickManController : public vuvad::Behaviour {
public:
    static constexpr float kRunToBallSpeed = 2.0f;
    static constexpr float kRollUpSeconds = 1.2f;
    static constexpr float kBallGrowSeconds = 0.2f;
    static constexpr float kStartImpulse = 15.0f;
    static constexpr float kEndImpulse = 5.0f;
    static constexpr float kUnrollSpeed = 1.0f;
    static constexpr float kRunSpeed = 5.0f;
    static constexpr float kShotImpulse = 16.0f;
    static constexpr float kFlightSeconds = 6.0f;
    static constexpr float kCompleteDelay = 2.0f;
    static constexpr int kPlayerCameraYield = 15;
    static constexpr int kBallCameraYield = 5;
    static constexpr float kLyingHeight = 0.3f;  // the unrolling stickman's origin above the road

    vuvad::Ref<vuvad::Animator> anim;
    float runningDuration = 1.0f;
    int playerLevel = 2;
    vuvad::Ref<vuvad::SkinnedMeshRenderer> mesh1, mesh2;
    std::shared_ptr<vuvad::Material> playerMatt;
    std::vector<vuvad::Color> colors{{0.5f, 0.5f, 0.5f, 1.0f}, {1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1.0f}, {0, 1, 0, 1},
                                     {0, 0, 1, 1},          {0, 1, 1, 1}, {1, 0, 1, 1}};
    vuvad::Ref<vuvad::GameObject> ball;
    vuvad::Ref<vuvad::GameObject> StickManOpen;
    vuvad::Ref<vuvad::GameObject> cannon, cannonFunnel;
    vuvad::Ref<vuvad::GameObject> RingsLast;
    vuvad::Ref<vuvad::GameObject> downToUpTiles, upToDownTiles;
    vuvad::Ref<vuvad::GameObject> funnelParticles, shootVFX, smokeEffect;
    vuvad::Ref<vuvad::VirtualCameraBase> BallCam, StickManCam, CannonCam, finalCam, downToUpCam;
    vuvad::Ref<vuvad::Transform> tempCanonPosition;
    bool start = false, end = false;
    bool upToDown = true;
    bool win = false;
    bool stopApplyingForce = false;
    // The level-start run's two moments for the scene: as he starts rolling up (the view can
    // leave him then), and once he is the ball (the level goes over to the player's own ball).
    vuvad::ActionList onRollingUp;
    vuvad::ActionList onRolledUp;

    void OnStart();
    void OnEnd();
    void PerformLastStunt();
    void HideAllVirtualCameras();

    static void Describe(vuvad::TypeBuilder<StickManController>& t);

private:
    vuvad::Routine RunToBall();
    vuvad::Routine BallToStickMan();
    vuvad::Routine RotateBack();
    void SetBlendShapes(float weight);
    void Trigger(const char* name);
};
VUVAD_TYPE(StickManController, "StickManController");

// Shows or hides a virtual camera (its object) and moves its priority; null ones are skipped.
void ShowCamera(vuvad::VirtualCameraBase* cam, bool show);
void LowerPriority(vuvad::VirtualCameraBase* cam, int by);
// Where the stickman lies down to unroll from the ball at `ballAt`: in the middle of the ending's
// road, just above it (the ending's root stands on the road, wherever the course has climbed to).
vuvad::Vector3 LyingPlace(const vuvad::Transform& ending, vuvad::Vector3 ballAt);

}  // namespace GameData::MyScripts
