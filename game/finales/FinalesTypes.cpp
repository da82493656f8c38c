#include "game/finales/FinalesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/finales/DropGlassDown.h"
#include "game/finales/EndingGlassRotate.h"
#include "game/finales/EndingWithBlocks.h"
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
}

}  // namespace GameData::MyScripts
