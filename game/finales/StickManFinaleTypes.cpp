#include "game/finales/StickManFinaleTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/finales/BlendShapeLink.h"
#include "game/finales/FallOnTiles.h"
#include "game/finales/JumpOnEnd.h"
#include "game/finales/PlayerHandOver.h"
#include "game/finales/PowerTile.h"
#include "game/finales/StickManController.h"
#include "game/finales/StickManTextureSetting.h"
#include "game/finales/TileDetector.h"
#include "game/finales/TileProperties.h"
#include "game/finales/TilesBreaker.h"
#include "game/finales/Tower.h"

namespace GameData::MyScripts {

void RegisterStickManFinaleTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<StickManController>("StickManController");
    r.Register<TilesBreaker>("TilesBreaker");
    r.Register<PowerTile>("PowerTile");
    r.Register<StickManTextureSetting>("StickManTextureSetting");
    r.Register<JumpOnEnd>("JumpOnEnd");
    r.Register<FallOnTiles>("FallOnTiles");
    r.Register<TileDetector>("TileDetector");
    r.Register<TileProperties>("TileProperties");
    r.Register<Tower>("Tower");
    r.Register<BlendShapeLink>("BlendShapeLink");
    r.Register<PlayerHandOver>("PlayerHandOver");
}

}  // namespace GameData::MyScripts
