namespace game::geo {

void RegisterConsensusTypes() {}

}  // namespace game::geo
