/*
 * Switches menus across two lists, its own allMenus and that of a linked GamePlayUIManager, and
 * loads the next scene after a delay. The linked manager is searched first when a panel is looked
 * up by name, and the own list is the fallback. The link is made by GameplayUIActivated or, on
 * demand, inside SwitchMenu; the other menu methods only use a link that already exists. For a
 * scene change, SetNextSceneIndex picks the target and SwitchScene starts the wait.
 */
#include "game/shell/SharedUI.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/Names.h"

namespace GameData::MyScripts {

using vuvad::GameObject;
using vuvad::Log;

namespace {
constexpr int kMergeSceneIndex = 1;
constexpr float kSceneSwitchDelay = 2.0f;
}  // namespace

void SharedUI::Awake() {
    // The newest takes over; the one it replaces goes, or every return to the splash would stack
    // another persistent set of panels.
    if (SharedUI* previous = instance_.get(); previous && previous != this) vuvad::Destroy(previous->gameObject());
    instance_ = vuvad::Ref<SharedUI>(this);
    vuvad::DontDestroyOnLoad(gameObject());
    // SwitchMenu may link the merge scene's manager on the way, so the submenu call below has to
    // come after it.
    SwitchMenu(Menus::Loading);
    if (auto* m = gamePlayUIManager.get()) m->HideAllSubMenus();
}

void SharedUI::OnDestroy() {
    // A replaced instance can be destroyed after the new one has registered, so only the current
    // holder clears the reference.
    if (instance_.get() == this) instance_.Reset();
}

void SharedUI::GameplayUIActivated(GamePlayUIManager* manager) { gamePlayUIManager = vuvad::Ref<GamePlayUIManager>(manager); }

// Only the merge scene's manager is adopted; in the other scenes the own list is switched alone.
GamePlayUIManager* SharedUI::LinkedManager() {
    if (!gamePlayUIManager && vuvad::Engine::Instance().scenes().GetActiveScene().buildIndex == kMergeSceneIndex)
        gamePlayUIManager = vuvad::Ref<GamePlayUIManager>(vuvad::FindObjectOfType<GamePlayUIManager>());
    return gamePlayUIManager.get();
}

void SharedUI::SwitchMenu(const std::string& menuToShow) {
    GamePlayUIManager* linked = LinkedManager();
    // A menu that is already active in either list ends the call before anything is hidden, so
    // other open panels stay as they are.
    if ((linked && linked->GetActiveMenu(menuToShow)) || AnyMenuActive(allMenus, menuToShow)) {
        Log::Info(menuToShow);
        return;
    }
    // Hiding comes before the lookup, so an unknown name does not keep the previous menu open.
    if (linked) linked->HideAll();
    HideMenus(allMenus);
    if (linked) {
        if (GameObject* menu = linked->GetMenu(menuToShow)) {
            menu->SetActive(true);
            return;
        }
    }
    if (GameObject* menu = FirstMenuNamed(allMenus, menuToShow)) menu->SetActive(true);
    else Log::Info("No Menu Found! " + menuToShow);
}

GameObject* SharedUI::GetMenu(const std::string& menuName) const {
    if (auto* linked = gamePlayUIManager.get())
        if (GameObject* menu = linked->GetMenu(menuName)) return menu;
    return FirstMenuNamed(allMenus, menuName);
}

void SharedUI::HideAll() {
    if (auto* linked = gamePlayUIManager.get()) linked->HideAll();
    HideMenus(allMenus);
}

bool SharedUI::GetActiveMenu(const std::string& menuName) const {
    auto* linked = gamePlayUIManager.get();
    return (linked && linked->GetActiveMenu(menuName)) || AnyMenuActive(allMenus, menuName);
}

void SharedUI::SubMenu(const std::string& menuToShow) {
    auto* linked = gamePlayUIManager.get();
    // Submenus come from the linked manager alone. With a link, an unknown name still hides the
    // open submenus and shows nothing.
    if (!linked) return;
    linked->HideAllSubMenus();
    if (GameObject* menu = linked->GetSubMenu(menuToShow)) menu->SetActive(true);
}

void SharedUI::CloseSubMenu() {
    if (auto* linked = gamePlayUIManager.get()) linked->HideAllSubMenus();
}

void SharedUI::SetNextSceneIndex(int sceneIndex) { sceneIndexToOpen = sceneIndex; }

void SharedUI::SetNextSceneIndex(const std::string& sceneName) {
    // Splash gives 0 and GamePlay gives 1; any other name keeps the index chosen earlier.
    if (sceneName == Scenes::Splash) sceneIndexToOpen = 0;
    else if (sceneName == Scenes::GamePlay) sceneIndexToOpen = kMergeSceneIndex;
}

void SharedUI::SwitchScene() { StartRoutine(LoadAfterDelay()); }

vuvad::Routine SharedUI::LoadAfterDelay() {
    co_await vuvad::WaitForSeconds(kSceneSwitchDelay);
    // The index is read after the two seconds, so a SetNextSceneIndex call made during the wait
    // still decides which scene loads.
    vuvad::Engine::Instance().scenes().LoadScene(sceneIndexToOpen);
}

void SharedUI::Describe(vuvad::TypeBuilder<SharedUI>& t) {
    using S = SharedUI;
    // The casts further down pick one overload each, since a bare &S::SetNextSceneIndex would be
    // ambiguous.
    t.Field("gamePlayUIManager", &S::gamePlayUIManager)
        .Field("allMenus", &S::allMenus)
        .Field("sceneIndexToOpen", &S::sceneIndexToOpen)
        .Field("privacyPolicyLink", &S::privacyPolicyLink)
        .Field("moreGamesLink", &S::moreGamesLink)
        .Operation("GameplayUIActivated", &S::GameplayUIActivated)
        .Operation("SwitchMenu", &S::SwitchMenu)
        .Operation("HideAll", &S::HideAll)
        .Operation("SubMenu", &S::SubMenu)
        .Operation("CloseSubMenu", &S::CloseSubMenu)
        .Operation("SetNextSceneIndex", static_cast<void (S::*)(int)>(&S::SetNextSceneIndex))
        .SceneName()
        .Operation("SetNextSceneIndex", static_cast<void (S::*)(const std::string&)>(&S::SetNextSceneIndex))
        .SceneName()
        .Operation("SwitchScene", &S::SwitchScene);
}

}  // namespace GameData::MyScripts
