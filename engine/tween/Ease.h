#pragma once
#include "engine/core/FieldCodec.h"
#include "engine/math/AnimationCurve.h"

namespace vuvad {

// The named eases of the tween library. Each maps a time fraction 0..1 to a value fraction that
// starts at 0 and ends at 1 (the back eases overshoot on the way; an even number of flashes ends
// at 0).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
    OutBounce,
};

// A tween that never calls SetEase gets OutQuad, as in the tween library the game was written for.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// For the back eases: how far they overshoot. For the flash eases: the number of flashes,
// truncated to a whole number (so the default gives one flash, i.e. no blinking at all).
inline constexpr float kDefaultOvershoot = 1.70158f;

// `t` is clamped to 0..1.
float EvaluateEase(Ease ease, float t, float overshootOrFlashes = kDefaultOvershoot);

// A curve used as an ease: its time axis runs from 0 to its last key's time and is stretched
// over the tween's duration.
float EvaluateEase(const AnimationCurve& curve, float t);

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
                 "OutCubic", "InOutCubic", "InBack", "OutBack", "InOutBack", "Flash", "InFlash", "OutFlash",
                 "InOutFlash", "OutBounce");
