/*
 * Sets the listed bodies' angular velocity afresh at each physics step, so the spin holds even
 * after a collision or drag has changed it.
 */
#include "game/rollingball/RotateRigidbodies.h"

namespace RollingBall::MyScripts {

// With unit length, rotationSpeed alone sets the rate; an axis of (0,2,0) at speed 10 would
// otherwise spin at 20.
void RotateRigidbodies::Start() { rotationAxis = rotationAxis.normalized(); }

void RotateRigidbodies::FixedUpdate() {
    const vuvad::Vector3 spin = rotationSpeed * rotationAxis;
    for (const RigidbodyRotation& r : rigidbodiesToRotate)
        if (r.rigidbody) r.rigidbody->SetAngularVelocity(r.clockwise ? spin : -spin);
}

void RotateRigidbodies::Describe(vuvad::TypeBuilder<RotateRigidbodies>& t) {
    t.Field("rigidbodiesToRotate", &RotateRigidbodies::rigidbodiesToRotate)
        .Field("rotationAxis", &RotateRigidbodies::rotationAxis)
        .Field("rotationSpeed", &RotateRigidbodies::rotationSpeed);
}

}  // namespace RollingBall::MyScripts
