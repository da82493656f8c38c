/*
 * Declares the chase camera's links, tuning values and the smoothing state it carries from one
 * physics step to the next.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace GameData::MyScripts {

// A chase camera that trails a rolling ball along its direction of travel.
class CamFollow : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Transform> ball;
    vuvad::Ref<vuvad::Transform> cam;
    float followCamOffsetY = 2.0f;
    float followCamOffsetZ = 10.0f;
    // FixedUpdate overwrites this once the ball moves faster than 1.
    float followSpeedInverse = 0.5f;
    float lookAtSpeed = 200.0f;
    float lookAtOffsetY = 0.0f;
    vuvad::Vector3 _targetPos, _camFollowPos;
    // Updated by each SmoothDamp call and needed by the next.
    vuvad::Vector3 _velo{0.0f, 1.0f, 0.0f};
    vuvad::Ref<vuvad::Rigidbody> _rb;

    void Start() override;
    void FixedUpdate() override;
    void Reset();

    static void Describe(vuvad::TypeBuilder<CamFollow>& t);

private:
    void PlaceBehind();
};
VUVAD_TYPE(CamFollow, "CamFollow");

}  // namespace GameData::MyScripts
