#include "game/geo/GeoTypes.h"

namespace game::geo {

void RegisterGeoTypes() {
    RegisterBlockerTypes();
    RegisterConsensusTypes();
    RegisterPreciseTypes();
    RegisterEnhancedTypes();
}

}  // namespace game::geo
