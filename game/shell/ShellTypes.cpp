#include "game/shell/ShellTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/shell/GameManager.h"

namespace GameData::MyScripts {

void RegisterShellTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<GameManager>("GameManager");
}

}  // namespace GameData::MyScripts
