#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace GameData::MyScripts {

class Controls;

// The menus (panels, one shown at a time) and sub menus (pop-ups over them) of a merge or infinite
// scene, by name. The level manager holds it; everything else reaches the menus through it.
class GamePlayUIManager : public vuvad::Behaviour {
public:
    struct Menu {
        std::string menuName;
        vuvad::Ref<vuvad::GameObject> menuObject;
        const std::string& Name() const { return menuName; }
        vuvad::GameObject* Panel() const { return menuObject.get(); }
        static void Describe(vuvad::TypeBuilder<Menu>& t) {
            t.Field("menuName", &Menu::menuName).Field("menuObject", &Menu::menuObject);
        }
    };

    std::vector<Menu> allMenus;
    std::vector<Menu> subMenus;
    vuvad::Ref<Controls> controls;  // found on the "HUD" menu when the manager wakes

    void Awake() override;

    void SwitchMenu(const std::string& menuToShow);
    // A menu of that name has its own active flag set.
    bool GetActiveMenu(const std::string& menuName) const;
    void HideAll();
    // The first menu of that name, or null.
    vuvad::GameObject* GetMenu(const std::string& menuName) const;
    void CloseMenu(const std::string& menuToClose);

    void SubMenu(const std::string& menuToShow);
    vuvad::GameObject* GetSubMenu(const std::string& menuName) const;
    void HideAllSubMenus();

    void StartMode(const std::string& modeName);
    void PlayRollingBall();
    // Leaves the mode for the splash screen and its mode carousel.
    void BackToSplash();

    Controls* GetControls() const;

    static void Describe(vuvad::TypeBuilder<GamePlayUIManager>& t);
};
VUVAD_TYPE(GamePlayUIManager, "GamePlayUIManager");

// Shared by both menu managers; names compare exactly, a panel counts as shown by its own flag.
template <class M>
vuvad::GameObject* FirstMenuNamed(const std::vector<M>& menus, const std::string& name) {
    for (const M& m : menus)
        if (m.Name() == name) return m.Panel();
    return nullptr;
}
template <class M>
bool AnyMenuActive(const std::vector<M>& menus, const std::string& name) {
    for (const M& m : menus)
        if (m.Name() == name && m.Panel() && m.Panel()->activeSelf()) return true;
    return false;
}
template <class M>
void HideMenus(const std::vector<M>& menus) {
    for (const M& m : menus)
        if (vuvad::GameObject* o = m.Panel()) o->SetActive(false);
}

}  // namespace GameData::MyScripts
