/*
 * Registers the reward screens through the same library-wide function as RegisterRewardsTypes.
 */
#include "game/rewards/RewardsUiTypes.h"
#include "registered/vuvad_game_rewards.h"

#include "engine/core/TypeRegistry.h"
#include "game/rewards/AdsUI.h"
#include "game/rewards/NeutralAgeScreenPanel.h"

namespace game::rewards {

void RegisterRewardsUiTypes() {
    vuvad::registered::vuvad_game_rewards();
}

}  // namespace game::rewards
