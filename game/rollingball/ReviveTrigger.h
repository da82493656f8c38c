#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace RollingBall::MyScripts {

// A catch zone under the track: a fall costs a life and puts the ball back at the revive point
// nearest to where it left the track; the last life ends the level.
class ReviveTrigger : public vuvad::Behaviour {
public:
    static constexpr float kFailDelay = 1.0f;

    vuvad::Ref<vuvad::Transform> _respawnPoint;

    void OnTriggerEnter(vuvad::Collider& other) override;

    static void Describe(vuvad::TypeBuilder<ReviveTrigger>& t);
};
VUVAD_TYPE(ReviveTrigger, "ReviveTrigger");

}  // namespace RollingBall::MyScripts
