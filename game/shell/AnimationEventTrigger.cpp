/*
 * Runs a configured action list when an animation event passes its index, and writes the
 * animator's progress into a child label. CalculatePercentage makes sure the animator and the
 * label exist, then starts a routine that rewrites the text once a frame until the animation
 * counts as done.
 */
#include "game/shell/AnimationEventTrigger.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLookup.h"
#include "game/shell/LoadingScript.h"

namespace GameData::MyScripts {

namespace {
// Shared by the text and the routine's end, so the routine stops on the very frame it writes
// "100%". With two different limits the label could stop short of it.
constexpr float kDoneAt = 0.99f;
}

void AnimationEventTrigger::InvokeAnimationEvent(int eventIndex) {
    InvokeActionAt(animationEvents, eventIndex, "AnimationEventTrigger '" + gameObject().name() + "'");
}

std::string AnimationEventTrigger::PercentageText(float normalizedTime) {
    if (normalizedTime >= kDoneAt) return "100%";
    // Cuts the fraction off instead of rounding: 0.987 gives "98%".
    return std::to_string(static_cast<int>(std::trunc(normalizedTime * 100.0f))) + "%";
}

void AnimationEventTrigger::CalculatePercentage() {
    // Missing parts are logged here, before the start; the routine itself ends without a message.
    if (!GetComponent<vuvad::Animator>()) {
        vuvad::Log::Warning("AnimationEventTrigger '" + gameObject().name() + "': no Animator to follow");
        return;
    }
    if (!vuvad::FindWidget<vuvad::Text>(transform(), "PercentageText")) {
        vuvad::Log::Warning("AnimationEventTrigger '" + gameObject().name() + "': no child PercentageText with a Text");
        return;
    }
    StartRoutine(ShowPercentage());
}

vuvad::Routine AnimationEventTrigger::ShowPercentage() {
    while (true) {
        // Both are fetched anew each frame, since either may have gone while the routine was
        // waiting.
        auto* animator = GetComponent<vuvad::Animator>();
        auto* label = vuvad::FindWidget<vuvad::Text>(transform(), "PercentageText");
        if (!animator || !label) co_return;
        const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        label->SetText(PercentageText(t));
        if (t >= kDoneAt) co_return;
        co_await vuvad::NextFrame();
    }
}

void AnimationEventTrigger::Describe(vuvad::TypeBuilder<AnimationEventTrigger>& t) {
    t.Field("animationEvents", &AnimationEventTrigger::animationEvents)
        .Operation("InvokeAnimationEvent", &AnimationEventTrigger::InvokeAnimationEvent)
        .Operation("CalculatePercentage", &AnimationEventTrigger::CalculatePercentage);
}

}  // namespace GameData::MyScripts
