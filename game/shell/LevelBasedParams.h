#pragma once
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace vuvad {
class GameObject;
}  // namespace vuvad

namespace GameData::MyScripts {

class GamePlayManager;

// The record of one merge level, on the level object: where the finales stand, the revive point,
// what the upgrade reward gives, the pick-up points, and small operations the level's own scene
// events call while it is played.
class LevelBasedParams : public vuvad::Behaviour {
public:
    // The camera blend eases in over this many seconds and keeps holding until t reaches it.
    static constexpr float kCameraBlendSeconds = 30.0f;

    vuvad::Ref<GamePlayManager> _gamePlayManager;
    vuvad::Ref<vuvad::Transform> endingScenesPoints;
    // The prefabs of the level's two finale set-ups, standing at ending points 0 and 1; a level that
    // names none ends in the scene's own set-ups.
    static constexpr std::size_t kEndingSceneCount = 2;
    std::vector<std::string> endingScenePrefabs;
    vuvad::Ref<vuvad::Transform> _revivePoint;
    static constexpr int kDefaultUpgradeValue = 16;
    int ballUpgradeValue = kDefaultUpgradeValue;
    vuvad::Ref<vuvad::GameObject> magnetPowerUpPoint;
    vuvad::Ref<vuvad::GameObject> shieldPowerUpPoint;
    vuvad::Ref<vuvad::GameObject> ballSkinPoint;
    bool _movingUpwards = false;
    vuvad::ActionList onLevelStart;
    float _cameraDistance = 0;
    float _cameraHeight = 0;
    float _cameraHeightRatio = 0;

    void SetGamePlayManager();
    vuvad::Transform* GetEndingScenePoint(int index) const;
    // The prefab of finale set-up `index`, or null when the level names none for it.
    const std::string* GetEndingScenePrefab(int index) const;
    vuvad::Transform* GetRevivePoint() const { return _revivePoint.get(); }
    void SetRevivePoint(vuvad::Transform* point) { _revivePoint = point; }
    void DisablePowerUpPoint(const std::string& pointName);
    int GetBallUpgradeValue() const { return ballUpgradeValue; }
    bool IsMovingUpwards() const { return _movingUpwards; }

    // Scene events.
    void LevelComplete(float delay);
    void ShowInterstitialAd();
    void EnableHud(bool flag);
    // Shows the object one second later (the names are the level data's).
    void EnableObject(vuvad::GameObject* ob);
    // Shows the object at once.
    void EnableObjectAfterOneSec(vuvad::GameObject* ob);
    void SetPlayerForwardTransform(vuvad::Transform* t);
    void SetCameraDistance(float value) { _cameraDistance = value; }
    void SetCameraHeight(float value) { _cameraHeight = value; }
    void SetCameraHeightRatio(float value);
    void ChangeCameraRotation(float /*yAxis*/) {}

    static void Describe(vuvad::TypeBuilder<LevelBasedParams>& t);

private:
    void SetRevivePointObject(vuvad::GameObject* point);
    void SetPlayerForwardObject(vuvad::GameObject* ob);
    vuvad::Routine ShowAfterOneSecond(vuvad::Ref<vuvad::GameObject> ob);
    vuvad::Routine CameraBlend();
};
VUVAD_TYPE(LevelBasedParams, "LevelBasedParams");

}  // namespace GameData::MyScripts
