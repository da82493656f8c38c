namespace game::geo {

void RegisterPreciseTypes() {}

}  // namespace game::geo
