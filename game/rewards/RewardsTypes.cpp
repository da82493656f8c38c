/*
 * Registers the reward component types through the library's registration function, the same one
 * that RegisterRewardsUiTypes calls.
 */
#include "game/rewards/RewardsTypes.h"
#include "registered/vuvad_game_rewards.h"

#include "engine/core/TypeRegistry.h"
#include "game/rewards/AdsCaller.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RemoteConfig.h"

namespace game::rewards {

void RegisterRewardsTypes() {
    vuvad::registered::vuvad_game_rewards();
}

}  // namespace game::rewards
