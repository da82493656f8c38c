#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Button;
class GameObject;
class Text;
}  // namespace vuvad

namespace GameData::MyScripts {

// The HUD panel: the pre-run menu items (tap to play, mode buttons, power-up buttons), the touch
// pad and score during a run, the level caption and the magnet timer.
class Controls : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::GameObject> touchPad;
    vuvad::Ref<vuvad::GameObject> menuItems;
    vuvad::Ref<vuvad::Button> ballUpgradeBtn;
    vuvad::Ref<vuvad::Button> shieldBtn;
    vuvad::Ref<vuvad::Button> magnetBtn;
    vuvad::Ref<vuvad::GameObject> mergeModeBtn;
    vuvad::Ref<vuvad::GameObject> infiniteModeBtn;
    vuvad::Ref<vuvad::GameObject> magnetEffectTimer;
    vuvad::Ref<vuvad::Text> levelNoText;
    vuvad::Ref<vuvad::Text> highScoreText;
    vuvad::Ref<vuvad::Text> currentScoreText;
    vuvad::Ref<vuvad::GameObject> highScoreNotification;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void EnableHud(bool flag);
    void TapToPlay();
    void EnableControls();
    void DisableControls();
    void EnableMenuItems(bool flag);
    void DisableUpgradeBtn();
    void DisableShieldBtn();
    void DisableMagnetBtn();
    void WatchVideoToPowerUp(const std::string& powerUpName);
    void ShowMagnetEffectTimer(bool flag);
    void SetMagnetEffectTimerValue(int timerValue);
    void EnableScorerUI(bool flag);
    void SetScoreText(int newScore);
    void SetHighScoreText(int highScore);
    void ShowHighScoreNotification();
    void SetPowerUpButtons();

    static void Describe(vuvad::TypeBuilder<Controls>& t);
};
VUVAD_TYPE(Controls, "Controls");

}  // namespace GameData::MyScripts
