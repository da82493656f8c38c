#include "game/rewards/RewardsUiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/rewards/AdsUI.h"
#include "game/rewards/NeutralAgeScreenPanel.h"

namespace game::rewards {

void RegisterRewardsUiTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<AdsUI>("AdsUI");
    r.Register<NeutralAgeScreenPanel>("NeutralAgeScreenPanel");
}

}  // namespace game::rewards
