/*
 * Registers the host types, adds a check of the interface texts and makes the health scene the
 * first stop. The check reports problems as load errors with file and line. The startup hook
 * listens for scene loads and acts on the first one only.
 */
#include "game/host/HealthTypes.h"
#include "registered/vuvad_game_host.h"

#include <memory>

#include "engine/core/DataChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "game/host/Health.h"
#include "game/host/LocalizationImage.h"
#include "game/host/LocalizationManager.h"
#include "game/host/LocalizationText.h"

namespace game::host {

namespace {

constexpr const char* kHealthScene = "health";

std::vector<vuvad::LoadError> CheckLangResource() {
    const std::string file = std::string("resources/") + LocalizationManager::ResourceName + ".txt";
    auto text = vuvad::Resources::LoadText(LocalizationManager::ResourceName);
    if (!text) return {{file, "", "missing: the interface texts are read from it"}};
    std::vector<vuvad::LoadError> errors;
    for (const auto& p : LocalizationManager::Parse(*text, true).problems)
        errors.push_back({file, "line " + std::to_string(p.line), p.message});
    return errors;
}

}  // namespace

void RegisterHealthTypes() {
    vuvad::registered::vuvad_game_host();
    vuvad::AddDataCheck(LocalizationManager::ResourceName, &CheckLangResource);
}

void InstallStartupHook(vuvad::Engine& engine) {
    // Held through a shared pointer because the lambda's captures are const and copies of the
    // handler must see the same flag.
    auto fired = std::make_shared<bool>(false);
    engine.sceneLoaded().Add([fired](const std::string& name, int /*buildIndex*/) {
        // Without this flag each later scene would be sent back to health, so the game could never
        // leave it. It is set before LoadScene because that load raises the event again.
        if (*fired) return;
        *fired = true;
        // Starting in health itself needs no redirect, but still uses up the hook.
        if (name != kHealthScene) vuvad::Engine::Instance().scenes().LoadScene(kHealthScene);
    });
}

}  // namespace game::host
