#pragma once

namespace RollingBall::MyScripts {

// Registers the rolling-ball mode's components (idempotent).
void RegisterRollingBallTypes();

}  // namespace RollingBall::MyScripts
