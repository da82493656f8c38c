#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace RollingBall::MyScripts {

// Spins the listed bodies about one axis at a steady rate, each its own way round.
class RotateRigidbodies : public vuvad::Behaviour {
public:
    struct RigidbodyRotation {
        vuvad::Ref<vuvad::Rigidbody> rigidbody;
        bool clockwise = false;
        static void Describe(vuvad::TypeBuilder<RigidbodyRotation>& t) {
            t.Field("rigidbody", &RigidbodyRotation::rigidbody).Field("clockwise", &RigidbodyRotation::clockwise);
        }
    };

    std::vector<RigidbodyRotation> rigidbodiesToRotate;
    vuvad::Vector3 rotationAxis = vuvad::Vector3::up();
    float rotationSpeed = 10.0f;

    void Start() override;
    void FixedUpdate() override;

    static void Describe(vuvad::TypeBuilder<RotateRigidbodies>& t);
};
VUVAD_TYPE(RotateRigidbodies, "RotateRigidbodies");

}  // namespace RollingBall::MyScripts
