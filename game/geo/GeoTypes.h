#pragma once

namespace game::geo {

// Registers every location-check component and record with the type registry. Explicit, because
// static registrars are dropped from static libraries.
void RegisterGeoTypes();

// One per check family; RegisterGeoTypes calls them all.
void RegisterBlockerTypes();
void RegisterVotingTypes();
void RegisterConsensusTypes();
void RegisterPreciseTypes();
void RegisterEnhancedTypes();

}  // namespace game::geo
