#pragma once

namespace game::rewards {

// Tells the host that an ad break may be shown now (state 3), unless the player has earned
// remove-ads in the current mode. Returns whether the host was told.
bool RequestAdBreak(const char* caller);

}  // namespace game::rewards
