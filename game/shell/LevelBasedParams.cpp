/*
 * Gives a level its own data, such as finale points and power-up objects, and lets the level act
 * on the ball, HUD and camera. Those calls go through GamePlayManager::Instance(), looked up anew
 * each time. If the manager or the part they need is absent, they log a warning and change
 * nothing.
 */
#include "game/shell/LevelBasedParams.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/cameras/PerfectCameraController.h"
#include "game/merge/BallController.h"
#include "game/shell/Controls.h"
#include "game/shell/GamePlayManager.h"
#include "game/host/Constant.h"
#include "game/rewards/AdBreak.h"

namespace GameData::MyScripts {

using game::host::Constant;
using game::host::HostState;
using vuvad::GameObject;
using vuvad::Log;
using vuvad::Transform;

// Stores null if no manager is registered at this moment; the methods below do not depend on this
// field.
void LevelBasedParams::SetGamePlayManager() { _gamePlayManager = GamePlayManager::Instance(); }

// With three children, indexes 0 to 2 give a point; -1, 3 or an unset parent give null, so callers
// must check.
Transform* LevelBasedParams::GetEndingScenePoint(int index) const {
    if (!endingScenesPoints || index < 0 || index >= endingScenesPoints->childCount()) return nullptr;
    return endingScenesPoints->GetChild(index);
}

// The result points into endingScenePrefabs, so it must not be kept across a change to that list.
const std::string* LevelBasedParams::GetEndingScenePrefab(int index) const {
    if (index < 0 || index >= static_cast<int>(endingScenePrefabs.size())) return nullptr;
    return &endingScenePrefabs[static_cast<std::size_t>(index)];
}

// Names match exactly, including case: "magnet" matches none, and an unknown name or unset point
// is ignored without a log entry.
void LevelBasedParams::DisablePowerUpPoint(const std::string& pointName) {
    const vuvad::Ref<GameObject>* point = nullptr;
    if (pointName == "Magnet") point = &magnetPowerUpPoint;
    else if (pointName == "Shield") point = &shieldPowerUpPoint;
    else if (pointName == "BallSkin") point = &ballSkinPoint;
    if (point && *point) (*point)->SetActive(false);
}

void LevelBasedParams::LevelComplete(float delay) {
    if (auto* m = GamePlayManager::Instance()) m->GameComplete(delay);
    else Log::Warning("LevelBasedParams.LevelComplete: no level manager in this scene");
}

void LevelBasedParams::ShowInterstitialAd() {
    game::rewards::RequestAdBreak("LevelBasedParams.ShowInterstitialAd");
}

void LevelBasedParams::EnableHud(bool flag) {
    auto* m = GamePlayManager::Instance();
    // The manager, its uiManager or the controls may each be absent, and all three cases end in
    // the same warning. GamePlayUIManager::Awake looks the controls up, so a call before it may
    // find none.
    Controls* hud = m && m->uiManager ? m->uiManager->controls.get() : nullptr;
    if (hud) hud->EnableHud(flag);
    else Log::Warning("LevelBasedParams.EnableHud: no HUD in this scene");
}

// The object appears one second after the call, through a routine on this component.
void LevelBasedParams::EnableObject(GameObject* ob) {
    if (ob) StartRoutine(ShowAfterOneSecond(ob));
}

vuvad::Routine LevelBasedParams::ShowAfterOneSecond(vuvad::Ref<GameObject> ob) {
    co_await vuvad::WaitForSeconds(1.0f);
    // The object may have been destroyed during the wait, so the reference is tested again.
    if (ob) ob->SetActive(true);
}

// Shows the object at once, with no wait.
void LevelBasedParams::EnableObjectAfterOneSec(GameObject* ob) {
    if (ob) ob->SetActive(true);
}

// A null transform is passed on to the ball controller as it is.
void LevelBasedParams::SetPlayerForwardTransform(Transform* t) {
    auto* m = GamePlayManager::Instance();
    if (m && m->ballController) m->ballController->SetForwardTransform(t);
    else Log::Warning("LevelBasedParams.SetPlayerForwardTransform: no player ball controller");
}

// Describe registers this version as "SetPlayerForwardTransform", so callers by that name pass an
// object instead of a transform.
void LevelBasedParams::SetPlayerForwardObject(GameObject* ob) { SetPlayerForwardTransform(ob ? &ob->transform() : nullptr); }

void LevelBasedParams::SetRevivePointObject(GameObject* point) { SetRevivePoint(point ? &point->transform() : nullptr); }

// Starts the blend for distance and height as well as the ratio, so set those two targets first if
// all three should move together from the start.
void LevelBasedParams::SetCameraHeightRatio(float value) {
    _cameraHeightRatio = value;
    StartRoutine(CameraBlend());
}

vuvad::Routine LevelBasedParams::CameraBlend() {
    auto* m = GamePlayManager::Instance();
    GameObject* cameraObject = m ? m->playerCamera.get() : nullptr;
    auto* camera = cameraObject ? cameraObject->GetComponent<PerfectCameraController>() : nullptr;
    if (!camera) {
        Log::Warning("LevelBasedParams.SetCameraHeightRatio: the player camera has no PerfectCameraController");
        co_return;
    }
    // Held as a Ref because the camera can be destroyed between frames; the loop tests it before
    // each use.
    vuvad::Ref<PerfectCameraController> controller(camera);
    float t = 0;
    while (t < kCameraBlendSeconds) {
        if (!controller) co_return;
        t += vuvad::Time::deltaTime() / kCameraBlendSeconds;
        // A share above 1 would carry the values past their targets.
        float f = std::min(t, 1.0f);
        auto& s = controller->smoothFollowSettings;
        // Each frame covers the share f of what is left, not of the whole way: from 10 towards 20,
        // f = 0.1 gives 11 and then f = 0.2 gives 12.8. Targets are read afresh, so a change
        // during the blend takes effect on the next frame.
        s.distance += (_cameraDistance - s.distance) * f;
        s.height += (_cameraHeight - s.height) * f;
        s.viewHeightRatio += (_cameraHeightRatio - s.viewHeightRatio) * f;
        co_await vuvad::NextFrame{};
    }
}

// The quoted names are independent of the C++ ones: "SetRevivePoint" leads to
// SetRevivePointObject, which takes an object. Renaming a method therefore leaves its registered
// name unchanged.
void LevelBasedParams::Describe(vuvad::TypeBuilder<LevelBasedParams>& t) {
    t.Field("_gamePlayManager", &LevelBasedParams::_gamePlayManager)
        .Field("endingScenesPoints", &LevelBasedParams::endingScenesPoints)
        .Field("endingScenePrefabs", &LevelBasedParams::endingScenePrefabs)
        .MaxItems(kEndingSceneCount)
        .Field("_revivePoint", &LevelBasedParams::_revivePoint)
        .Field("ballUpgradeValue", &LevelBasedParams::ballUpgradeValue)
        .Range(2, 2048)
        .Field("magnetPowerUpPoint", &LevelBasedParams::magnetPowerUpPoint)
        .Field("shieldPowerUpPoint", &LevelBasedParams::shieldPowerUpPoint)
        .Field("ballSkinPoint", &LevelBasedParams::ballSkinPoint)
        .Field("_movingUpwards", &LevelBasedParams::_movingUpwards)
        .Field("onLevelStart", &LevelBasedParams::onLevelStart)
        .Field("_cameraDistance", &LevelBasedParams::_cameraDistance)
        .Field("_cameraHeight", &LevelBasedParams::_cameraHeight)
        .Field("_cameraHeightRatio", &LevelBasedParams::_cameraHeightRatio)
        .Operation("SetGamePlayManager", &LevelBasedParams::SetGamePlayManager)
        .Operation("SetRevivePoint", &LevelBasedParams::SetRevivePointObject)
        .Operation("DisablePowerUpPoint", &LevelBasedParams::DisablePowerUpPoint)
        .Operation("LevelComplete", &LevelBasedParams::LevelComplete)
        .Operation("ShowInterstitialAd", &LevelBasedParams::ShowInterstitialAd)
        .Operation("EnableHud", &LevelBasedParams::EnableHud)
        .Operation("EnableObject", &LevelBasedParams::EnableObject)
        .Operation("EnableObjectAfterOneSec", &LevelBasedParams::EnableObjectAfterOneSec)
        .Operation("SetPlayerForwardTransform", &LevelBasedParams::SetPlayerForwardObject)
        .Operation("SetCameraDistance", &LevelBasedParams::SetCameraDistance)
        .Operation("SetCameraHeight", &LevelBasedParams::SetCameraHeight)
        .Operation("SetCameraHeightRatio", &LevelBasedParams::SetCameraHeightRatio)
        .Operation("ChangeCameraRotation", &LevelBasedParams::ChangeCameraRotation);
}

}  // namespace GameData::MyScripts
