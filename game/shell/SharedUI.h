/*
 * Declares the persistent menu switcher, reached through the static Instance(), with its own named
 * panels and a reference to the gameplay manager. Callers name a menu in SwitchMenu; for a scene
 * change they choose the index and then call SwitchScene. Instance() gives null before the first
 * Awake and after the current object is destroyed.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/shell/GamePlayUIManager.h"

namespace GameData::MyScripts {

// The panels that outlive scenes (the loading screen among them). Links itself to the merge
// scene's menu manager and then switches menus across both lists; also opens the next scene.
class SharedUI : public vuvad::Behaviour {
public:
    // Pairs a lookup name with its panel; Panel() is null when no object is assigned.
    struct AllMenus {
        std::string name;
        vuvad::Ref<vuvad::GameObject> menu;
        const std::string& Name() const { return name; }
        vuvad::GameObject* Panel() const { return menu.get(); }
        static void Describe(vuvad::TypeBuilder<AllMenus>& t) {
            t.Field("name", &AllMenus::name).Field("menu", &AllMenus::menu);
        }
    };
    static SharedUI* Instance() { return instance_.get(); }

    // Can be empty, so each use goes through a null check.
    vuvad::Ref<GamePlayUIManager> gamePlayUIManager;
    std::vector<AllMenus> allMenus;
    // Build index handed to LoadScene; 1 is the merge scene, which SwitchScene therefore opens
    // unless another index is set.
    int sceneIndexToOpen = 1;
    std::string privacyPolicyLink = "https://vuvadazav.example/privacy";
    std::string moreGamesLink = "market://search?q=pub:VuvadAzav+Studio";

    void Awake() override;
    void OnDestroy() override;

    void GameplayUIActivated(GamePlayUIManager* manager);
    void SwitchMenu(const std::string& menuToShow);
    vuvad::GameObject* GetMenu(const std::string& menuName) const;
    void HideAll();
    bool GetActiveMenu(const std::string& menuName) const;
    void SubMenu(const std::string& menuToShow);
    void CloseSubMenu();
    void SetNextSceneIndex(int sceneIndex);
    void SetNextSceneIndex(const std::string& sceneName);
    int GetNextSceneIndex() const { return sceneIndexToOpen; }
    void SwitchScene();

    static void Describe(vuvad::TypeBuilder<SharedUI>& t);

private:
    // Unlike a plain read of the field, this may search the scene and store what it finds.
    GamePlayUIManager* LinkedManager();
    vuvad::Routine LoadAfterDelay();

    static inline vuvad::Ref<SharedUI> instance_;
};
VUVAD_TYPE(SharedUI, "SharedUI");

}  // namespace GameData::MyScripts
