#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/rollingball/BallLivesUI.h"
#include "game/rollingball/Swerve.h"

namespace RollingBall::MyScripts {


// The rolling-ball scene's menus by name: main menus (one shown at a time), sub-menus (one at a
// time over a main menu) and special menus (each opened and closed on its own).
class GamePlayUIManager : public vuvad::Behaviour {
public:
    struct Menu {
        std::string name;
        vuvad::Ref<vuvad::GameObject> menu;
        const std::string& Name() const { return name; }
        vuvad::GameObject* Panel() const { return menu.get(); }
        static void Describe(vuvad::TypeBuilder<Menu>& t) { t.Field("name", &Menu::name).Field("menu", &Menu::menu); }
    };

    std::vector<Menu> allMenus, subMenus, specialMenus;
    vuvad::Ref<BallLivesUI> ballLivesUI;
    vuvad::Ref<Swerve> swerveTouch;

    void SwitchMenu(const std::string& name);
    void CloseMenu(const std::string& name);
    bool GetActiveMenu(const std::string& name) const;
    void SubMenu(const std::string& name);
    void HideAllSubMenus();
    void CloseSubMenu() { HideAllSubMenus(); }
    vuvad::GameObject* GetSubMenu(const std::string& name) const;
    bool GetActiveSubMenu(const std::string& name) const;
    void OpenSpecialMenu(const std::string& name);
    void CloseSpecialMenu(const std::string& name);
    // The first main menu of that name, or null.
    vuvad::GameObject* GetMenu(const std::string& name) const;
    BallLivesUI* GetBallLivesUI() const { return ballLivesUI.get(); }
    Swerve* GetSwerveInputs() const { return swerveTouch.get(); }

    static void Describe(vuvad::TypeBuilder<GamePlayUIManager>& t);
};
VUVAD_TYPE(GamePlayUIManager, "RollingBall.GamePlayUIManager");

}  // namespace RollingBall::MyScripts
