/*
 * Makes the host package's components known to the engine by handing over to the registration
 * function from registered/vuvad_game_host.h.
 */
#include "game/host/HostTypes.h"
#include "registered/vuvad_game_host.h"

#include "engine/core/TypeRegistry.h"
#include "game/host/ButtonMgr.h"
#include "game/host/ButtonRow.h"
#include "game/host/ClickRewardPanel.h"
#include "game/host/Constant.h"
#include "game/host/MusicManager.h"
#include "game/host/OpenYszc.h"
#include "game/host/OtherPP.h"
#include "game/host/PrefListner.h"

namespace game::host {

void RegisterHostTypes() {
    vuvad::registered::vuvad_game_host();
}

}  // namespace game::host
