#pragma once

namespace game::rewards {

void RegisterRewardPanelTypes();

}  // namespace game::rewards
