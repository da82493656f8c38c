#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Animator;
class Button;
class Image;
}  // namespace vuvad

namespace game::host {

// Rapid tapping fills a bar that drains by itself; past half full the panel closes and asks the
// host for a rewarded video.
class ClickRewardPanel : public vuvad::Behaviour {
public:
    static constexpr float TapFill = 0.08f;
    static constexpr float DrainPerSecond = 0.08f;
    static constexpr float Threshold = 0.5f;

    vuvad::Ref<vuvad::Animator> playAnim;
    vuvad::Ref<vuvad::Image> sliderValue;
    vuvad::Ref<vuvad::Button> clickBtn;
    float ClickValue = 0;
    // Run when the video has been watched (what it grants is the scene's).
    vuvad::ActionList onRewarded;

    float clickValue() const { return ClickValue; }
    void set_clickValue(float value);

    void Start() override;
    void Update() override;

    void OpenPanel();
    void Init() { set_clickValue(0); }
    void ClosePanel();
    void OnClick();

    static void Describe(vuvad::TypeBuilder<ClickRewardPanel>& t);
};
VUVAD_TYPE(ClickRewardPanel, "ClickRewardPanel");

}  // namespace game::host
