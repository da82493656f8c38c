/*
 * Asks the native host to start an ad break, provided that ads are still on for the current mode
 * and the scene has a host bridge.
 */
#include "game/rewards/AdBreak.h"

#include <string>

#include "engine/core/Log.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/host/HostState.h"

namespace game::rewards {

using GameData::MyScripts::PlayerPrefsHandler;

bool RequestAdBreak(const char* caller) {
    if (PlayerPrefsHandler::AdsRemoved(PlayerPrefsHandler::CurrentMode())) {
        // The caller must not be null, since it is turned into a std::string here.
        vuvad::Log::Info(std::string(caller) + ": ads removed in this mode; no ad break");
        return false;
    }
    auto* bridge = game::host::Constant::Require(caller);
    if (!bridge) return false;
    bridge->changeState(game::host::HostState::AdBreak);
    return true;
}

}  // namespace game::rewards
