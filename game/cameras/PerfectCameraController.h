#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector3.h"
#include "game/cameras/CameraSettings.h"

namespace GameData::MyScripts {

// The player camera of the merge and infinite scenes: follows `target` from behind and above,
// turning smoothly towards its direction of travel; sits at a fixed transform in the fixed modes;
// orbits the target while the player drags.
class PerfectCameraController : public vuvad::Behaviour {
public:
    static PerfectCameraController* Instance() { return instance_.get(); }

    Mode mode = Mode::SmoothFollow;
    vuvad::Ref<vuvad::Transform> target;
    vuvad::Ref<vuvad::Transform> targetFixedPosition;
    vuvad::KeyCode changeCameraKey = vuvad::KeyCode::C;
    CameraOrbitSettings orbitSettings;
    CameraSmoothFollowSettings smoothFollowSettings;
    vuvad::Vector3 EndPtOffset;

    Mode m_prevMode = Mode::SmoothFollow;
    vuvad::Vector3 m_smoothLastPos;
    vuvad::Vector3 m_smoothVelocity;
    float m_smoothTargetAngle = 0.0f;
    float m_orbitX = 0.0f;
    float m_orbitY = 0.0f;
    float m_orbitDistance = 10.0f;
    bool isDragging = false;

    void Start() override;
    void LateUpdate() override;

    void ChangeCameraView();
    void ResetCamera();
    void SetHeightView(float Value) { smoothFollowSettings.viewHeightRatio = Value; }
    void SetEndPtOffSet(float x, float y, float z, float SpeedVlaue);
    void InitializeMouseOrbit();
    void OnBeginDrag() { isDragging = true; }
    void OnEndrag() { isDragging = false; }
    void DoMouseOrbit();

    static void Describe(vuvad::TypeBuilder<PerfectCameraController>& t);

protected:
    // One frame of the camera: the mode key, a mode change, then the mode's step.
    void StepCamera();
    virtual void SmoothFollowStep();
    // Steps 1 to 6 of the follow step (velocity, angle, yaw, position, height); false without a target.
    bool FollowPosition(float dt);
    void LookAtTarget();
    void CycleMode();
    // A new target (or one given again after none) starts from its own place, so its first frame
    // is not read as a huge jump.
    void NoticeTargetChange();

    vuvad::Transform* m_transform = nullptr;
    vuvad::Ref<vuvad::Transform> seenTarget_;

private:
    static inline vuvad::Ref<PerfectCameraController> instance_;
};
VUVAD_TYPE(PerfectCameraController, "PerfectCameraController");

// The same camera with a few differences: live framing values move towards requested ones at a
// fixed rate, and it can only look at the target or only follow it.
class CameraController : public PerfectCameraController {
public:
    static CameraController* Instance() { return instance_.get(); }

    vuvad::Vector3 ChangeInValue;
    float newViewHeight = 0.02f;
    float LerpingVectorSpeed = 10.0f;
    float LerpingSingleSpeed = 10.0f;
    bool IsOnlyLookAt = false;
    bool NotAllowedToLookAt = false;

    void Awake() override;
    void Start() override {}

    void SetHightView(float Value) { newViewHeight = Value; }
    void SetEndPtOffSet(float x, float y, float z, float SpeedVlaue);

    static void Describe(vuvad::TypeBuilder<CameraController>& t);

protected:
    void SmoothFollowStep() override;

private:
    static inline vuvad::Ref<CameraController> instance_;
};
VUVAD_TYPE(CameraController, "CameraController");

}  // namespace GameData::MyScripts
