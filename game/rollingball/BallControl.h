#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/LeanTouch.h"
#include "engine/physics/Rigidbody.h"

namespace RollingBall::MyScripts {

// An alternative controller: the held finger's travel from where it landed, seen 10 units in
// front of the camera, pushes the body along the camera's level forward and right.
class BallControl : public vuvad::Behaviour {
public:
    static constexpr float kFingerDistance = 10.0f;

    float speed = 10.0f;
    vuvad::Ref<vuvad::Rigidbody> body;
    vuvad::Ref<vuvad::Transform> cam;
    vuvad::LeanFinger* _currentFinger = nullptr;
    bool _isGameOn = false;
    vuvad::Vector3 _delta;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    static void Describe(vuvad::TypeBuilder<BallControl>& t);

private:
    void FingerDown(vuvad::LeanFinger& finger);
    void FingerUp(vuvad::LeanFinger& finger);
};
VUVAD_TYPE(BallControl, "BallControl");

}  // namespace RollingBall::MyScripts
