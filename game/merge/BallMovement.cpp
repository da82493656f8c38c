/*
 * Turns the joystick's two axes into motion once per physics step. The vertical axis picks a
 * forward speed kept in moveSpeed, and the horizontal axis drives both a sideways force and a
 * direct slide. Start must find a Rigidbody first, since FixedUpdate does nothing without one or
 * while allowToMove is false.
 */
#include "game/merge/BallMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchPad.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/VirtualCamera.h"

namespace GameData::MyScripts {

using namespace vuvad;

void BallMovement::Start() {
    allowToMove = true;
    ballRB = GetComponent<Rigidbody>();
}

void BallMovement::FixedUpdate() {
    if (!allowToMove || !ballRB) return;
    const float v = joystick ? joystick->Vertical() : 0.0f;
    const float h = joystick ? joystick->Horizontal() : 0.0f;
    // Only the sign of v counts, not how far the stick is pushed: with the defaults, 0.2 and 1.0
    // both aim for 15, -0.2 for 5 and 0 for 10.
    const float target = v > 0.0f ? increasedSpeed : (v < 0.0f ? decreasedSpeed : normalSpeed);
    const float from = v == 0.0f ? moveSpeed : normalSpeed;
    moveSpeed = Mathf::Lerp(from, target, Mathf::Clamp(0.1f / Time::deltaTime(), 0.0f, 1.0f));
    ballRB->AddForce(Vector3::forward() * moveSpeed, ForceMode::Acceleration);
    ballRB->AddForce(Vector3::right() * torque * h, ForceMode::Force);
    // The slide moves the transform itself along its own right axis, on top of the forces: h = 1
    // at controlSpeed 5 adds 0.1 units in a 0.02 s step.
    transform().Translate(Vector3::right() * h * controlSpeed * Time::deltaTime(), Space::Self);
}

void BallMovement::Describe(TypeBuilder<BallMovement>& t) {
    t.Field("joystick", &BallMovement::joystick)
        .Field("moveSpeed", &BallMovement::moveSpeed)
        .Field("normalSpeed", &BallMovement::normalSpeed)
        .Field("increasedSpeed", &BallMovement::increasedSpeed)
        .Field("decreasedSpeed", &BallMovement::decreasedSpeed)
        .Field("torque", &BallMovement::torque)
        .Field("controlSpeed", &BallMovement::controlSpeed)
        .Field("lockCamera", &BallMovement::lockCamera);
}

}  // namespace GameData::MyScripts
