#include "game/setup/GameSetup.h"

#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneData.h"
#include "engine/net/NetSystem.h"
#include "engine/platform/HostTransport.h"
#include "game/host/HostTypes.h"
#include "game/rewards/RewardsTypes.h"
#include "game/shell/ShellTypes.h"

namespace game {

const std::vector<std::string>& BuildList() {
    static const std::vector<std::string> list{"MySplash", "GamePlay", "InfiniteZone", "RollingBall", "health"};
    return list;
}

void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    vuvad::RegisterCoreTypes();
    GameData::MyScripts::RegisterShellTypes();
    game::host::RegisterHostTypes();
    game::rewards::RegisterRewardsTypes();
}

void SetUpEngine(vuvad::Engine& engine) {
    RegisterAllTypes();
    vuvad::InstallNet(engine);
    vuvad::InstallHostMessages(engine);
    auto& scenes = engine.scenes();
    scenes.SetBuildList(BuildList());
    scenes.SetBuilder([](const std::string& name, std::vector<vuvad::GameObject*>& roots, std::string* error) {
        std::vector<vuvad::LoadError> errors;
        bool ok = vuvad::SceneData::BuildScene(name, roots, errors);
        if (!ok && error) {
            *error = errors.empty() ? "unknown error" : errors.front().ToString();
            for (std::size_t i = 1; i < errors.size(); ++i) vuvad::Log::Error(errors[i].ToString());
        }
        return ok;
    });
}

}  // namespace game
