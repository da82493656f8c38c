/*
 * Shows and hides the scene's panels by name and leaves the scene for another mode or the splash
 * screen. Main menus and sub menus sit in separate lists, so switching one kind leaves the other
 * as it was. A lookup takes the first entry of a name, whether its panel is active or not.
 */
#include "game/shell/GamePlayUIManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/GameMode.h"
#include "game/common/Names.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/host/Constant.h"
#include "game/shell/Controls.h"
#include "game/shell/GameManager.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

using game::host::Constant;
using game::host::HostState;
using vuvad::GameObject;
using vuvad::Log;

// Sub menus are not hidden here and keep the state the scene gave them. The HUD is found by name
// although it was just hidden; without a HUD or its Controls, the controls field keeps its earlier
// value.
void GamePlayUIManager::Awake() {
    HideAll();
    if (GameObject* hud = GetMenu(Menus::HUD))
        if (auto* c = hud->GetComponent<Controls>()) controls = vuvad::Ref<Controls>(c);
}

void GamePlayUIManager::SwitchMenu(const std::string& menuToShow) {
    // An active target ends the call early, so other open menus stay open.
    if (GetActiveMenu(menuToShow)) {
        Log::Info(menuToShow);
        return;
    }
    // Hiding comes before the lookup, so an unknown name leaves no main menu showing.
    HideAll();
    if (GameObject* menu = GetMenu(menuToShow)) menu->SetActive(true);
    else Log::Info("No Menu Found! " + menuToShow);
}

bool GamePlayUIManager::GetActiveMenu(const std::string& menuName) const { return AnyMenuActive(allMenus, menuName); }

void GamePlayUIManager::HideAll() { HideMenus(allMenus); }

Controls* GamePlayUIManager::GetControls() const { return controls.get(); }

GameObject* GamePlayUIManager::GetMenu(const std::string& menuName) const { return FirstMenuNamed(allMenus, menuName); }

// Closes every entry of this name, while GetMenu returns just the first.
void GamePlayUIManager::CloseMenu(const std::string& menuToClose) {
    for (const auto& m : allMenus)
        if (m.menuName == menuToClose && m.menuObject) m.menuObject->SetActive(false);
}

// An unknown name still closes the open pop-up, but shows nothing and plays no sound.
void GamePlayUIManager::SubMenu(const std::string& menuToShow) {
    HideAllSubMenus();
    GameObject* menu = GetSubMenu(menuToShow);
    if (!menu) return;
    menu->SetActive(true);
    if (auto* sound = SoundController::Instance()) sound->PlayPopupSound();
}

GameObject* GamePlayUIManager::GetSubMenu(const std::string& menuName) const {
    return FirstMenuNamed(subMenus, menuName);
}

void GamePlayUIManager::HideAllSubMenus() { HideMenus(subMenus); }

namespace {
void LeaveForMode(const std::string& modeName, const char* caller) {
    if (auto* sound = SoundController::Instance()) sound->PlayBtnClickSound();
    // The mode is stored before the scene is started, and stays stored even when no GameManager is
    // there to start it.
    PlayerPrefsHandler::SetCurrentMode(ModeOfName(modeName));
    if (auto* gm = GameManager::Instance()) gm->StartMode(modeName);
    else Log::Warning(std::string(caller) + ": no GameManager is running; the mode's scene is not loaded");
}
}  // namespace

void GamePlayUIManager::StartMode(const std::string& modeName) {
    // The host hears of the change before the scene is left; without a bridge the mode starts all
    // the same.
    if (auto* bridge = Constant::Require("GamePlayUIManager.StartMode")) bridge->changeState(HostState::EnteringPlay);
    LeaveForMode(modeName, "GamePlayUIManager.StartMode");
}

void GamePlayUIManager::PlayRollingBall() {
    LeaveForMode(ModeName(GameMode::RollingBall), "GamePlayUIManager.PlayRollingBall");
}

void GamePlayUIManager::BackToSplash() {
    if (auto* sound = SoundController::Instance()) sound->PlayBtnClickSound();
    vuvad::Engine::Instance().scenes().LoadScene(Scenes::Splash);
}

void GamePlayUIManager::Describe(vuvad::TypeBuilder<GamePlayUIManager>& t) {
    using M = GamePlayUIManager;
    t.Field("allMenus", &M::allMenus)
        .Field("subMenus", &M::subMenus)
        .Field("controls", &M::controls)
        .Operation("SwitchMenu", &M::SwitchMenu)
        .Operation("HideAll", &M::HideAll)
        .Operation("CloseMenu", &M::CloseMenu)
        .Operation("SubMenu", &M::SubMenu)
        .Operation("HideAllSubMenus", &M::HideAllSubMenus)
        .Operation("StartMode", &M::StartMode)
        .Operation("PlayRollingBall", &M::PlayRollingBall)
        .Operation("BackToSplash", &M::BackToSplash);
}

}  // namespace GameData::MyScripts
