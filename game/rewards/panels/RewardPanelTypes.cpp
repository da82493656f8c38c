#include "game/rewards/panels/RewardPanelTypes.h"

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
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<RewardValue>("RewardValue");
    r.Register<MiniWheel>("MiniWheel");
    r.Register<Card>("Card");
    r.Register<CardReward>("CardReward");
    r.Register<BallsSkinsHandler>("BallsSkinsHandler");
    r.Register<BallSkinPoint>("BallSkinPoint");
    r.Register<BallsSkinsSelection>("BallsSkinsSelection");
    r.Register<RateUsInvoker>("RateUsInvoker");
    r.Register<RateUsHandler>("RateUsHandler");
    r.Register<ReviewManger>("ReviewManger");
}

}  // namespace game::rewards
