#include "game/host/HostTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/host/ButtonMgr.h"
#include "game/host/Constant.h"
#include "game/host/PrefListner.h"

namespace game::host {

void RegisterHostTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<Constant>("Constant");
    r.Register<RewardNode>("RewardNode");
    r.Register<Vollmark::UseOfPrefListner>("UseOfPrefListner");
    r.Register<ButtonMgr>("ButtonMgr");
}

}  // namespace game::host
