#include "game/finales/FinalesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/finales/BezierCurveCar.h"
#include "game/finales/Character.h"
#include "game/finales/DropGlassDown.h"
#include "game/finales/EndingGlassRotate.h"
#include "game/finales/EndingWithBlocks.h"
#include "game/finales/MarblesScene.h"
#include "game/finales/Parking.h"
#include "game/finales/PinsAttackDealer.h"
#include "game/finales/PinsHandler.h"

namespace GameData::MyScripts {

void RegisterFinalesTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<EndingGlassRotate>("EndingGlassRotate");
    r.Register<DropGlassDown>("DropGlassDown");
    r.Register<GlassPiece>("GlassPiece");
    r.Register<EndingWithBlocks>("EndingWithBlocks");
    r.Register<PinsHandler>("PinsHandler");
    r.Register<PinsAttackDealer>("PinsAttackDealer");
    r.Register<Parking>("Parking");
    r.Register<ParkingSensor>("ParkingSensor");
    r.Register<MarblesScene>("MarblesScene");
    r.Register<Character>("Character");
    r.Register<BezierCurveCar>("BezierCurveCar");
}

}  // namespace GameData::MyScripts
