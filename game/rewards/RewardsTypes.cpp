#include "game/rewards/RewardsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/rewards/AdsCaller.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RemoteConfig.h"

namespace game::rewards {

void RegisterRewardsTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<AdsCaller>("AdsCaller");
    r.Register<AdsManager>("AdsManager");
    r.Register<AdmobManager>("AdmobManager");
    r.Register<AppOpenAdCaller>("AppOpenAdCaller");
    r.Register<FirebaseManager>("FirebaseManager");
    r.Register<AppmetricaUsage>("AppmetricaUsage");
    r.Register<AdjustManager>("AdjustManager");
    r.Register<UmpManager>("UmpManager");
}

}  // namespace game::rewards
