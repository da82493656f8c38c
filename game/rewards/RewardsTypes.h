/*
 * Declares the entry point that registers the reward types.
 */
#pragma once

namespace game::rewards {
void RegisterRewardsTypes();
}
