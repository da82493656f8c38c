/*
 * Declares a launcher driven by three parallel lists: ball i leaves from pipe i with force i, and
 * the length of balls sets the cycle.
 */
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace RollingBall::MyScripts {

// Pipes that shoot balls onto the course, one per call, in turn.
class SewerageSystem : public vuvad::Behaviour {
public:
    std::vector<vuvad::Ref<vuvad::Rigidbody>> balls;
    std::vector<vuvad::Ref<vuvad::Transform>> pipePositions;
    std::vector<float> force;
    // The next ball to launch; Launch resets it to 0 if it falls outside the list.
    int _index = 0;

    void Start() override;
    void EjectBall();

    static void Describe(vuvad::TypeBuilder<SewerageSystem>& t);

private:
    vuvad::Routine LaunchNextFrame();
    void Launch();
};
VUVAD_TYPE(SewerageSystem, "SewerageSystem");

}  // namespace RollingBall::MyScripts
