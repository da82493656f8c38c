#include "game/misc/MiscTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/misc/Ghost.h"

namespace game::misc {

void RegisterMiscTypes() { vuvad::TypeRegistry::Instance().Register<Ghost>("Ghost"); }

}  // namespace game::misc
