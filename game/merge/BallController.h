#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Layers.h"

namespace GameData::MyScripts {

class MagnetPowerUp;
class MergeInfinityBallBase;

// Moves the player ball of the merge and infinite modes: pushes it along the course while it is on
// the ground (the push depends on the ground kind), slides it sideways from the "Horizontal" axis
// within fixed bounds, lets the camera target lag sideways near the edges, drives the magnet, and
// in infinite mode keeps the score (the running time).
class BallController : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Rigidbody> rb;
    float speed = 0.0f;
    float actualSpeed = 500.0f;
    float axisSpeed = 10.0f;
    float minHorizontalMovement = -9.0f;
    float maxHorizontalMovement = 9.0f;
    bool startRun = false;
    bool horizontalMovement = true;
    bool isGrounded = false;
    bool levelComplete = false;
    vuvad::Ref<vuvad::Animator> ball;
    vuvad::LayerMask layersToDetect = Layers::Bit(Layers::Ground);
    vuvad::Ref<vuvad::Transform> cameraTarget;
    bool _invokedFlag = false;
    vuvad::Ref<MagnetPowerUp> magnetPowerUp;
    vuvad::Ref<vuvad::Transform> forwardTransform;
    float minLimit = -5.0f;
    float maxLimit = 5.0f;
    float lerpSpeed = 5.0f;
    vuvad::Vector3 _startPos;
    vuvad::Vector3 _lastTargetPos;
    float _score = 0.0f;
    int _scoreI = 0;
    bool _isHighScoreNotificationShowed = false;
    vuvad::Ref<MergeInfinityBallBase> mergeInfinityBall;

    static constexpr float kMinActualSpeed = 300.0f;
    static constexpr float kMaxActualSpeed = 600.0f;
    static constexpr float kDownwardSlopeSpeed = 20.0f;
    static constexpr float kUpwardSlopeFactor = 1.5f;
    static constexpr float kStopDelay = 0.25f;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void OnCollisionStay(const vuvad::Collision& collision) override;
    void OnCollisionExit(const vuvad::Collision& collision) override;

    void StartMovement(bool flag);
    void SetBallToRotate(vuvad::Animator* animator);
    vuvad::Animator* GetBallAnimator() const { return ball.get(); }
    int GetScore() const { return _scoreI; }
    void SetForwardTransform(vuvad::Transform* t) { forwardTransform = t; }
    // Moves the camera target to the ball and returns it (the level manager hands it to the camera).
    vuvad::Transform* GetCameraTarget();
    void ResetCameraTarget();
    void IncreaseActualSpeed(int incValue);
    void StartMagnetEffect();
    void SpeedZero();

    static void Describe(vuvad::TypeBuilder<BallController>& t);

private:
    void Touching(const vuvad::Collision& collision);
    void KeepScore();
    void FollowCameraTarget();

};
VUVAD_TYPE(BallController, "BallController");

}  // namespace GameData::MyScripts
