/*
 * Runs a tapping challenge whose prize is a rewarded video. Taps raise a fill value, Update lowers
 * it each frame, and both go through one setter that keeps the bar image in step. Passing the
 * threshold closes the panel and hands Constant a callback that raises onRewarded. OpenPanel
 * empties the bar for the next round.
 */
#include "game/host/ClickRewardPanel.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/host/Constant.h"

namespace game::host {

void ClickRewardPanel::set_clickValue(float value) {
    // Clamped at zero only, so the last drain step cannot go negative; nothing here caps the top.
    ClickValue = std::max(0.0f, value);
    if (sliderValue) sliderValue->SetFillAmount(ClickValue);
}

void ClickRewardPanel::Start() {
    if (clickBtn) clickBtn->onClick.AddListener([this] { OnClick(); });
    else vuvad::Log::Warning("ClickRewardPanel: no click button set");
}

void ClickRewardPanel::OnClick() {
    // Without drain, six taps give 0.48 and the seventh gives 0.56, which passes 0.5. One second
    // of drain costs exactly one tap.
    set_clickValue(ClickValue + TapFill);
    if (playAnim) {
        auto state = playAnim->GetCurrentAnimatorStateInfo();
        // ClosePanel disables the animator, so it is enabled again before the current state
        // restarts from its beginning.
        playAnim->set_enabled(true);
        playAnim->Play(state.name, 0, 0.0f);
    }
    if (ClickValue <= Threshold) return;
    // Closing comes first because outside Android openVideo runs the callback before it returns,
    // and onRewarded should find the panel already closed.
    ClosePanel();
    if (auto* bridge = Constant::Require("ClickRewardPanel")) {
        vuvad::Ref<ClickRewardPanel> self(this);
        bridge->openVideo([self] {
            if (self) self->onRewarded.Invoke();
        });
    }
}

void ClickRewardPanel::Update() {
    if (ClickValue > 0) set_clickValue(ClickValue - DrainPerSecond * vuvad::Time::deltaTime());
}

void ClickRewardPanel::OpenPanel() {
    set_clickValue(0);
    gameObject().SetActive(true);
}

void ClickRewardPanel::ClosePanel() {
    if (playAnim) playAnim->set_enabled(false);
    gameObject().SetActive(false);
}

void ClickRewardPanel::Describe(vuvad::TypeBuilder<ClickRewardPanel>& t) {
    t.Field("playAnim", &ClickRewardPanel::playAnim)
        .Field("sliderValue", &ClickRewardPanel::sliderValue)
        .Field("clickBtn", &ClickRewardPanel::clickBtn)
        .Field("ClickValue", &ClickRewardPanel::ClickValue)
        .Field("onRewarded", &ClickRewardPanel::onRewarded)
        .Operation("OpenPanel", &ClickRewardPanel::OpenPanel)
        .Operation("Init", &ClickRewardPanel::Init)
        .Operation("ClosePanel", &ClickRewardPanel::ClosePanel);
}

}  // namespace game::host
