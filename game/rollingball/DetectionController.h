#pragma once
#include "engine/core/Component.h"

namespace RollingBall::MyScripts {

class IMovable;

// On the ball: reacts to every contact and zone of the course by the other object's tag.
class DetectionController : public vuvad::Behaviour {
public:
    static constexpr float kPendulumPush = 500.0f;
    static constexpr float kSingleSidePush = 1000.0f;

    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void OnCollisionStay(const vuvad::Collision& collision) override;
    void OnCollisionExit(const vuvad::Collision& collision) override;
    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    static void Describe(vuvad::TypeBuilder<DetectionController>& t);

private:
    IMovable* Movable();
    IMovable* _movable = nullptr;
};
VUVAD_TYPE(DetectionController, "DetectionController");

}  // namespace RollingBall::MyScripts
