namespace game::geo {

void RegisterEnhancedTypes() {}

}  // namespace game::geo
