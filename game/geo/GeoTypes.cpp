/*
 * Runs the five family registrars one after another in fixed order.
 */
#include "game/geo/GeoTypes.h"

namespace game::geo {

void RegisterGeoTypes() {
    RegisterBlockerTypes();
    RegisterVotingTypes();
    RegisterConsensusTypes();
    RegisterPreciseTypes();
    RegisterEnhancedTypes();
}

}  // namespace game::geo
