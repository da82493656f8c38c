#pragma once

namespace game::host {

// What the game tells the host it is doing; the numbers are the host's own.
enum class HostState : int {
    EnteringPlay = 2,
    AdBreak = 3,  // an interstitial may be shown now
};

}  // namespace game::host
