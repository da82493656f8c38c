/*
 * Launches one ball a frame after Start and another a frame after each accepted EjectBall. Launch
 * uses _index to pick the ball, its pipe and its force, then moves the index on.
 */
#include "game/rollingball/SewerageSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace RollingBall::MyScripts {

void SewerageSystem::Start() { StartRoutine(LaunchNextFrame()); }

void SewerageSystem::EjectBall() {
    // A request made while the object is inactive is dropped, not kept for later.
    if (gameObject().activeInHierarchy()) StartRoutine(LaunchNextFrame());
}

vuvad::Routine SewerageSystem::LaunchNextFrame() {
    co_await vuvad::NextFrame();
    Launch();
}

void SewerageSystem::Launch() {
    if (balls.empty()) return;
    if (_index < 0 || _index >= static_cast<int>(balls.size())) _index = 0;
    const auto i = static_cast<std::size_t>(_index);
    vuvad::Rigidbody* ball = balls[i].get();
    vuvad::Transform* pipe = i < pipePositions.size() ? pipePositions[i].get() : nullptr;
    if (ball && pipe) {
        ball->isKinematic = true;
        // Local positions are copied, so ball and pipe only coincide if their parents share the
        // same space.
        ball->transform().SetLocalPosition(pipe->localPosition());
        ball->isKinematic = false;
        // A missing force counts as 0: the ball is placed at the pipe but not shot.
        ball->AddForce(pipe->forward() * (i < force.size() ? force[i] : 0.0f), vuvad::ForceMode::Impulse);
    } else {
        vuvad::Log::Warning("SewerageSystem on '" + gameObject().name() + "': ball " + std::to_string(_index) +
                            " has no body or no pipe");
    }
    // Advances after a warning too, so one incomplete entry does not block the rest. Three balls
    // go 0, 1, 2, 0.
    _index = _index + 1 >= static_cast<int>(balls.size()) ? 0 : _index + 1;
}

void SewerageSystem::Describe(vuvad::TypeBuilder<SewerageSystem>& t) {
    t.Field("balls", &SewerageSystem::balls)
        .Field("pipePositions", &SewerageSystem::pipePositions)
        .Field("force", &SewerageSystem::force)
        .Operation("EjectBall", &SewerageSystem::EjectBall);
}

}  // namespace RollingBall::MyScripts
