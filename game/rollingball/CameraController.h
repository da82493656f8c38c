#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace RollingBall::MyScripts {

// Keeps the camera behind and above the ball, swinging round to look along its travel; while the
// ball rests the camera slowly orbits it. Zones may freeze the swing or stop the following.
class CameraController : public vuvad::Behaviour {
public:
    static constexpr float kMovingSpeed = 0.2f;

    vuvad::Ref<vuvad::Transform> ball;
    vuvad::Ref<vuvad::Rigidbody> _ballRigidbody;
    vuvad::Ref<vuvad::Transform> cameraTransform;
    float height = 5.0f;
    float distance = 10.0f;
    float minAlignmentSpeed = 1.0f, maxAlignmentSpeed = 5.0f;
    float orbitSpeed = 2.0f;
    vuvad::Vector3 lookAtOffset;
    vuvad::Vector3 _currentCameraDirection;
    bool _isBallMoving = false;
    bool pauseAlignment = false;
    bool pauseTheFollowing = false;

    void Start() override;
    void LateUpdate() override;

    void PauseTheAlignment(bool flag);
    void PauseTheAlignmentOnly() { pauseAlignment = true; }
    void UnPauseTheAlignment() { pauseAlignment = false; }
    void PauseTheFollowing(bool flag) { pauseTheFollowing = flag; }
    void SetViewForLevelEnd();
    void SetViewForBallSelection();
    void SetBackNormalView();

    // The swing rate at a ball speed.
    float AlignmentRate(float speed) const;
    // One frame of following, as the engine runs it.
    void Follow(float deltaTime);

    static void Describe(vuvad::TypeBuilder<CameraController>& t);

private:
    struct Targets {
        bool setHeight = false, setDistance = false, setLookY = false;
        float height = 0, distance = 0, lookY = 0;
    };
    void Place();
    vuvad::Routine SnapBehind();
    vuvad::Routine Transition(float duration, Targets targets, bool settle);
    vuvad::RoutineHandle transition_;
    bool warned_ = false;
};
VUVAD_TYPE(CameraController, "RollingBall.CameraController");

}  // namespace RollingBall::MyScripts
