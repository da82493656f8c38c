/*
 * Maps a button's name to its action: opening or closing a menu, starting a game mode, or
 * requesting a rewarded video. Perform plays the click, looks up the level manager and its menus,
 * and then takes the one branch whose constant equals buttonName. A name that matches none of them
 * still clicks but does nothing more.
 */
#include "game/rollingball/OnClickEvents.h"

#include "engine/core/Log.h"
#include "game/rewards/AdsCaller.h"
#include "game/rewards/Callbacks.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/GamePlayUIManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/common/GameMode.h"
#include "game/shell/SoundController.h"
#include "game/host/Constant.h"
#include "game/rewards/AdBreak.h"

namespace RollingBall::MyScripts {

using game::rewards::Callbacks;
using P = PlayerPrefsHandler;
using GameData::MyScripts::GameMode;
using GameData::MyScripts::ModeName;

void OnClickEvents::Perform() {
    if (auto* sound = GameData::MyScripts::SoundController::Instance()) sound->PlayBtnClickSound();
    GamePlayManager* manager = GamePlayManager::Instance();
    GamePlayUIManager* menus = manager ? manager->uiManager.get() : nullptr;
    const std::string& b = buttonName;
    // The branches for these three names use menus without a check, so they must be turned away
    // here. Menus can only be non-null when manager is, which also covers the unchecked manager in
    // the BallCustomization branch.
    if ((b == P::Settings || b == P::SettingsClose || b == P::BallCustomization) && !menus) {
        vuvad::Log::Warning("OnClickEvents \"" + b + "\": no rolling-ball level manager with menus in this scene");
        return;
    }
    if (b == P::Settings) {
        menus->SubMenu(P::Settings);
    } else if (b == P::SettingsClose) {
        menus->HideAllSubMenus();
    } else if (b == P::Home) {
        // The ad timer is ended before the switch to the merge mode, and even when there is no
        // level manager.
        if (auto* ads = game::rewards::AdsCaller::Instance()) ads->EndAdTimer();
        if (manager) manager->StartMode(ModeName(GameMode::Merge));
    } else if (b == P::NextComplete) {
        // Starts the same mode as Replay, without an ad break; this branch itself does not change
        // the stored level.
        if (manager) manager->StartMode(ModeName(GameMode::RollingBall));
    } else if (b == P::Replay) {
        game::rewards::RequestAdBreak("OnClickEvents.Replay");
        if (manager) manager->StartMode(ModeName(GameMode::RollingBall));
    } else if (b == P::BallCustomization) {
        if (CameraController* camera = manager->GetCameraController()) camera->SetViewForBallSelection();
        menus->SwitchMenu(P::BallCustomization);
    } else if (b == P::RefillBalls) {
        // Only asks for the video and names the reward; no balls are added in this branch.
        Callbacks::RequestRewardedVideo(Callbacks::RefillBallsString, "OnClickEvents.RefillBalls");
    } else if (b == P::SkipLevel) {
        Callbacks::RequestRewardedVideo(Callbacks::SkipLevelString, "OnClickEvents.SkipLevel");
    }
}

void OnClickEvents::Describe(vuvad::TypeBuilder<OnClickEvents>& t) {
    t.Field("buttonName", &OnClickEvents::buttonName).Operation("Perform", &OnClickEvents::Perform);
}

}  // namespace RollingBall::MyScripts
