#pragma once

namespace game::rewards {
// Registers the ad-break countdown and the age screen (idempotent).
void RegisterRewardsUiTypes();
}  // namespace game::rewards
