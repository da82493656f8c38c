/*
 * Switches its object off at start if the MakeLevelsEasy setting is on.
 */
#include "game/shell/Experimental.h"

#include "engine/core/GameObject.h"
#include "game/rewards/RemoteSettings.h"

namespace GameData::MyScripts {

void Experimental::Start() {
    if (game::rewards::RemoteSettings::MakeLevelsEasy) gameObject().SetActive(false);
}

}  // namespace GameData::MyScripts
