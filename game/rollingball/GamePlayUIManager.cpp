/*
 * Shows and hides the gameplay screens by name across three separate lists. Main menus and
 * submenus are exclusive within their own list, as opening one first hides the rest, while special
 * menus open beside whatever is shown. The lists do not affect each other, so switching the main
 * menu leaves the submenu and special entries' own states alone. Names must match exactly, and
 * entries without an object are skipped.
 */
#include "game/rollingball/GamePlayUIManager.h"

#include "engine/core/Log.h"
#include "game/rollingball/BallLivesUI.h"
#include "game/rollingball/Swerve.h"

namespace RollingBall::MyScripts {

namespace {

using Menus = std::vector<GamePlayUIManager::Menu>;

// With duplicate names the first entry that has an object is used, whereas HideNamed closes every
// match and AnyShown accepts any of them.
vuvad::GameObject* First(const Menus& menus, const std::string& name) {
    for (const auto& m : menus)
        if (m.name == name && m.menu) return m.menu.get();
    return nullptr;
}

void HideAll(const Menus& menus) {
    for (const auto& m : menus)
        if (m.menu) m.menu->SetActive(false);
}

void HideNamed(const Menus& menus, const std::string& name) {
    for (const auto& m : menus)
        if (m.name == name && m.menu) m.menu->SetActive(false);
}

bool AnyShown(const Menus& menus, const std::string& name) {
    for (const auto& m : menus)
        if (m.name == name && m.menu && m.menu->activeSelf()) return true;
    return false;
}

}  // namespace

void GamePlayUIManager::SwitchMenu(const std::string& name) {
    // Hiding comes first, so an unknown name leaves no main menu showing and logs a warning.
    HideAll(allMenus);
    if (vuvad::GameObject* menu = First(allMenus, name)) menu->SetActive(true);
    else vuvad::Log::Warning("No Menu Found! " + name);
}

void GamePlayUIManager::CloseMenu(const std::string& name) { HideNamed(allMenus, name); }
bool GamePlayUIManager::GetActiveMenu(const std::string& name) const { return AnyShown(allMenus, name); }
vuvad::GameObject* GamePlayUIManager::GetMenu(const std::string& name) const { return First(allMenus, name); }

void GamePlayUIManager::SubMenu(const std::string& name) {
    // An unknown name gives no warning here; it just hides the submenus, as HideAllSubMenus does.
    HideAll(subMenus);
    if (vuvad::GameObject* menu = First(subMenus, name)) menu->SetActive(true);
}

void GamePlayUIManager::HideAllSubMenus() { HideAll(subMenus); }
vuvad::GameObject* GamePlayUIManager::GetSubMenu(const std::string& name) const { return First(subMenus, name); }
bool GamePlayUIManager::GetActiveSubMenu(const std::string& name) const { return AnyShown(subMenus, name); }

void GamePlayUIManager::OpenSpecialMenu(const std::string& name) {
    // Nothing else is hidden, and SwitchMenu will not close it, so each opening needs its own
    // CloseSpecialMenu.
    if (vuvad::GameObject* menu = First(specialMenus, name)) menu->SetActive(true);
    else vuvad::Log::Warning("No Special Menu Found! " + name);
}

void GamePlayUIManager::CloseSpecialMenu(const std::string& name) { HideNamed(specialMenus, name); }

void GamePlayUIManager::Describe(vuvad::TypeBuilder<GamePlayUIManager>& t) {
    t.Field("allMenus", &GamePlayUIManager::allMenus)
        .Field("subMenus", &GamePlayUIManager::subMenus)
        .Field("specialMenus", &GamePlayUIManager::specialMenus)
        .Field("ballLivesUI", &GamePlayUIManager::ballLivesUI)
        .Field("swerveTouch", &GamePlayUIManager::swerveTouch)
        .Operation("SwitchMenu", &GamePlayUIManager::SwitchMenu)
        .Operation("CloseMenu", &GamePlayUIManager::CloseMenu)
        .Operation("SubMenu", &GamePlayUIManager::SubMenu)
        .Operation("HideAllSubMenus", &GamePlayUIManager::HideAllSubMenus)
        .Operation("CloseSubMenu", &GamePlayUIManager::CloseSubMenu)
        .Operation("OpenSpecialMenu", &GamePlayUIManager::OpenSpecialMenu)
        .Operation("CloseSpecialMenu", &GamePlayUIManager::CloseSpecialMenu);
}

}  // namespace RollingBall::MyScripts
