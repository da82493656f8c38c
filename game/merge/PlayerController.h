#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/merge/PlayerCameraTargetPoint.h"

namespace vuvad {
class Camera;
class Collider;
class LeanFinger;
class Rigidbody;
}  // namespace vuvad

namespace GameData::MyScripts {

class MagnetPowerUp;

// The finger-steered runner: the finger's sideways travel since it landed, scaled, gives the ball's
// target x on a road of fixed width while the ball runs forward at a constant speed.
class PlayerController : public vuvad::Behaviour {
public:
    static constexpr float kFingerDistance = 50.0f;

    vuvad::Ref<PlayerCameraTargetPoint> playerCameraTargetPoint;
    vuvad::Ref<vuvad::Collider> ChildCollider;
    vuvad::Ref<vuvad::Rigidbody> RigidBody;
    vuvad::Ref<MagnetPowerUp> magnetPowerUp;
    vuvad::Ref<vuvad::Transform> trails;
    float fwdSpeed = 5.0f;
    float fingerSensitivity = 5.0f;
    float moveSpeed = 10.0f;
    float roadWidth = 5.0f;
    float Ypos = 5.0f;
    float minLimit = -5.0f;
    float maxLimit = 5.0f;
    bool startRun = false;
    bool horizontalMovement = true;

    // Working values.
    vuvad::Ref<vuvad::Camera> _camera;
    float _startX = 0.0f;
    vuvad::LeanFinger* _currentFinger = nullptr;
    vuvad::Vector3 velocity;
    vuvad::Vector3 delta;
    float newX = 0.0f;
    vuvad::Vector3 newPos;
    vuvad::Vector3 dirToNewPos;
    vuvad::Vector3 rbPos;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

    void StartMovement(bool flag) { startRun = flag; }
    void StartMagnetEffect();
    vuvad::Transform* GetCameraTarget();
    void Show(const std::string& msg);

    void FingerDown(vuvad::LeanFinger& finger);
    void FingerUp(vuvad::LeanFinger& finger);

    static void Describe(vuvad::TypeBuilder<PlayerController>& t);
};
VUVAD_TYPE(PlayerController, "PlayerController");

}  // namespace GameData::MyScripts
