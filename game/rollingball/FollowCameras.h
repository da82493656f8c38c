#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace RollingBall::MyScripts {

// A pivot that trails the player over the ground and turns to its heading; the camera under it
// looks at the player.
class CameraFollow : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Transform> player;
    vuvad::Ref<vuvad::Transform> pivot;
    vuvad::Ref<vuvad::Transform> cameraTransform;
    float followSpeed = 10.0f;
    float rotationSpeed = 5.0f;

    void Start() override;
    void FixedUpdate() override;

    static void Describe(vuvad::TypeBuilder<CameraFollow>& t);

private:
    vuvad::Vector3 lastPlayerPosition_;
};
VUVAD_TYPE(CameraFollow, "RollingBall.CameraFollow");

// A camera that eases to a fixed offset from the ball and looks at it.
class CameraControl : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Transform> ball;
    vuvad::Vector3 offset{0.0f, 5.0f, -10.0f};
    float smoothSpeed = 0.125f;

    void FixedUpdate() override;

    static void Describe(vuvad::TypeBuilder<CameraControl>& t);
};
VUVAD_TYPE(CameraControl, "RollingBall.CameraControl");

}  // namespace RollingBall::MyScripts

// A chase camera that eases after its target through a row of waypoints, curving round when the
// target turns back on itself.
class ChaseCameraController : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Transform> target;
    float distance = 5.0f;
    float height = 2.0f;
    float smoothSpeed = 0.125f;
    float dampingFactor = 0.5f;
    float lookAtOffsetY = 0.0f;
    float lookAtSpeed = 200.0f;
    int waypointCount = 10;
    std::vector<vuvad::Vector3> waypoints;
    vuvad::Vector3 previousBallVelocity;

    void Start() override;
    void FixedUpdate() override;

    static void Describe(vuvad::TypeBuilder<ChaseCameraController>& t);
};
VUVAD_TYPE(ChaseCameraController, "ChaseCameraController");
