/*
 * Maps a button's configured name to an action when the pointer is released. Perform plays the
 * click sound, then compares the name with the known ones; most branches reach the menu manager
 * through the current level manager and do nothing but warn without one. Closing the wall pop-up
 * is the one action in two stages: the menus are hidden now and the player is set moving again
 * after a delay.
 */
#include "game/shell/OnClickEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/UrlOpener.h"
#include "game/common/Names.h"
#include "game/merge/BallController.h"
#include "game/shell/GamePlayManager.h"
#include "game/shell/GamePlayUIManager.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

using vuvad::Log;

namespace {

// The scene's menus, through its level manager; null (with a warning) when the scene has none.
GamePlayUIManager* SceneMenus(const std::string& button) {
    GamePlayManager* level = GamePlayManager::Instance();
    GamePlayUIManager* menus = level ? level->uiManager.get() : nullptr;
    if (!menus)
        Log::Warning("OnClickEvents \"" + button + "\": no level manager with a menu manager in this scene; nothing done");
    return menus;
}

}  // namespace

void OnClickEvents::OnPointerUp(const vuvad::PointerEventData& /*e*/) { Perform(); }

void OnClickEvents::Perform() {
    // The sound comes before the name is looked at, so a button whose name matches no branch still
    // clicks and then does nothing, without a warning.
    if (auto* sound = SoundController::Instance()) sound->PlayBtnClickSound();
    const std::string& b = buttonName;
    if (b == "SceneReset") {
        // Only the loading menu is shown from here; no scene is loaded in this branch.
        if (auto* menus = SceneMenus(b)) menus->SwitchMenu(Menus::Loading);
    } else if (b == "HideBreakTheWallPopup") {
        if (auto* menus = SceneMenus(b)) {
            menus->HideAllSubMenus();
            // A delayed call, not a routine: the pop-up that holds this button has just been hidden.
            Invoke(&OnClickEvents::ResumePlayerAfterWallPopup, kWallPopupResumeDelay);
        }
    } else if (b == "HideSubMenu") {
        if (auto* menus = SceneMenus(b)) menus->HideAllSubMenus();
    } else if (b == Menus::Settings || b == Menus::RemoveAdsPopup) {
        // For these buttons the name is also the menu's name, so it is passed on as it is.
        if (auto* menus = SceneMenus(b)) menus->SubMenu(b);
    } else if (b == Menus::BallsSkinsSelection) {
        if (auto* menus = SceneMenus(b)) menus->SwitchMenu(b);
    } else if (b == "RateUs") {
        vuvad::OpenURL(std::string("market://details?id=") + kApplicationId);
    }
}

void OnClickEvents::ResumePlayerAfterWallPopup() {
    // Level and player are looked up when the delay ends, not when the button is released, because
    // either may have changed in between.
    GamePlayManager* level = GamePlayManager::Instance();
    vuvad::GameObject* player = level ? level->currentPlayer.get() : nullptr;
    if (!player) {
        Log::Warning("OnClickEvents \"HideBreakTheWallPopup\": no current player to resume");
        return;
    }
    // Physics does not move a kinematic body by forces, so the flag is cleared before movement
    // starts. A player without a Rigidbody skips this step silently, whereas a missing
    // BallController is logged.
    if (auto* rb = player->GetComponent<vuvad::Rigidbody>()) rb->isKinematic = false;
    if (auto* ball = player->GetComponent<BallController>()) ball->StartMovement(true);
    else
        Log::Warning("OnClickEvents \"HideBreakTheWallPopup\": the player '" + player->name() + "' has no BallController");
}

void OnClickEvents::Describe(vuvad::TypeBuilder<OnClickEvents>& t) {
    t.Field("buttonName", &OnClickEvents::buttonName)
        .Operation("Perform", &OnClickEvents::Perform)
        .Operation("ResumePlayerAfterWallPopup", &OnClickEvents::ResumePlayerAfterWallPopup);
}

}  // namespace GameData::MyScripts
