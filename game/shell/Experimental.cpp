#include "game/shell/Experimental.h"

#include "engine/core/GameObject.h"
#include "game/shell/PlayerPrefsHandler.h"

namespace GameData::MyScripts {

void Experimental::Start() {
    if (PlayerPrefsHandler::MakeLevelsEasy) gameObject().SetActive(false);
}

}  // namespace GameData::MyScripts
