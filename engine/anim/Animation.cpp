/*
 * Plays one clip by keeping a running time that Step advances and maps to a point in the clip
 * according to the wrap mode. Play and Stop only change that state; the pose itself changes in
 * Step alone.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace vuvad {

void Animation::Play() {
    if (!clip) return;
    time_ = 0;
    playing_ = true;
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::Step(float dt) {
    if (!playing_ || !clip) return;
    // The binding is renewed here, so a clip swapped during play takes effect on the next step.
    if (!binding_.IsBoundTo(clip.get(), transform())) binding_.Bind(clip, transform());
    time_ += std::max(0.0f, dt);
    const float length = clip->length;
    WrapMode mode = wrapMode == WrapMode::Default ? (clip->loop ? WrapMode::Loop : WrapMode::Once) : wrapMode;
    switch (mode) {
        case WrapMode::Loop: binding_.Sample(Mathf::Repeat(time_, length)); break;
        case WrapMode::PingPong: binding_.Sample(Mathf::PingPong(time_, length)); break;
        case WrapMode::ClampForever: binding_.Sample(std::min(time_, length)); break;
        case WrapMode::Default:
        case WrapMode::Once:
            if (time_ < length) {
                binding_.Sample(time_);
            } else {
                // The end is sampled before Stop, because a long frame may jump past it; Stop then
                // sets the time back to 0.
                binding_.Sample(length);
                Stop();
            }
            break;
    }
}

}  // namespace vuvad
