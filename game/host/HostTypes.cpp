#include "game/host/HostTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/host/ButtonMgr.h"
#include "game/host/ButtonRow.h"
#include "game/host/ClickRewardPanel.h"
#include "game/host/Constant.h"
#include "game/host/MusicManager.h"
#include "game/host/OpenYszc.h"
#include "game/host/OtherPP.h"
#include "game/host/PrefListner.h"

namespace game::host {

void RegisterHostTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<Constant>("Constant");
    r.Register<RewardNode>("RewardNode");
    r.Register<Vollmark::UseOfPrefListner>("UseOfPrefListner");
    r.Register<ButtonMgr>("ButtonMgr");
    r.Register<ButtonRow>("ButtonRow");
    r.Register<OtherPP>("OtherPP");
    r.Register<OpenYszc>("OpenYszc");
    r.Register<MusicManager>("MusicManager");
    r.Register<ClickRewardPanel>("ClickRewardPanel");
}

}  // namespace game::host
