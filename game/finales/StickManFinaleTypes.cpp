#include "game/finales/StickManFinaleTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/finales/BlendShapeLink.h"
#include "game/finales/PlayerHandOver.h"
#include "game/finales/PowerTile.h"
#include "game/finales/StickManController.h"
#include "game/finales/StickManTextureSetting.h"
#include "game/finales/TilesBreaker.h"

namespace GameData::MyScripts {

void RegisterStickManFinaleTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<StickManController>("StickManController");
    r.Register<TilesBreaker>("TilesBreaker");
    r.Register<PowerTile>("PowerTile");
    r.Register<StickManTextureSetting>("StickManTextureSetting");
    r.Register<BlendShapeLink>("BlendShapeLink");
    r.Register<PlayerHandOver>("PlayerHandOver");
}

}  // namespace GameData::MyScripts
