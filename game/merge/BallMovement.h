#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Joystick;
class Rigidbody;
class VirtualCameraBase;
}  // namespace vuvad

namespace GameData::MyScripts {

// Drives a ball from an on-screen joystick: forward speed up or down with the stick, a sideways
// force and a sideways slide.
class BallMovement : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Joystick> joystick;
    float moveSpeed = 0.0f;
    float normalSpeed = 10.0f;
    float increasedSpeed = 15.0f;
    float decreasedSpeed = 5.0f;
    float torque = 5.0f;
    float controlSpeed = 5.0f;
    bool allowToMove = false;
    vuvad::Ref<vuvad::VirtualCameraBase> lockCamera;
    vuvad::Ref<vuvad::Rigidbody> ballRB;

    void Start() override;
    void FixedUpdate() override;

    static void Describe(vuvad::TypeBuilder<BallMovement>& t);
};
VUVAD_TYPE(BallMovement, "BallMovement");

}  // namespace GameData::MyScripts
