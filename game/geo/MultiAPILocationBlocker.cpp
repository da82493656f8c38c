namespace game::geo {

void RegisterBlockerTypes() {}

}  // namespace game::geo
