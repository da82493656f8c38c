/*
 * Gives the panel types a single registration entry point that forwards to
 * vuvad_game_rewards_panels; headers such as RateUs.h bring their VUVAD_TYPE lines into this unit.
 */
#include "game/rewards/panels/RewardPanelTypes.h"
#include "registered/vuvad_game_rewards_panels.h"

#include "engine/core/TypeRegistry.h"
#include "game/rewards/panels/BallSkinPoint.h"
#include "game/rewards/panels/BallsSkinsHandler.h"
#include "game/rewards/panels/BallsSkinsSelection.h"
#include "game/rewards/panels/Card.h"
#include "game/rewards/panels/CardReward.h"
#include "game/rewards/panels/MiniWheel.h"
#include "game/rewards/panels/RateUs.h"
#include "game/rewards/panels/RewardValue.h"

namespace game::rewards {

void RegisterRewardPanelTypes() {
    vuvad::registered::vuvad_game_rewards_panels();
}

}  // namespace game::rewards
