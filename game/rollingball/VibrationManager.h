#pragma once
#include "engine/core/Component.h"

namespace RollingBall::MyScripts {

// The mode's vibration hooks. They honour the "Vibration" setting; no platform vibration is
// wired, so a tap is only counted.
class VibrationManager : public vuvad::Behaviour {
public:
    void TapVibrate() { Tap(); }
    void TapPopVibrate() { Tap(); }
    void TapPeekVibrate() { Tap(); }
    void TapNopeVibrate() { Tap(); }
    void TapVibrateCustom(int /*duration*/) {}

    // Taps made while the setting was on.
    int taps() const { return taps_; }

    static void Describe(vuvad::TypeBuilder<VibrationManager>& t);

private:
    void Tap();
    int taps_ = 0;
};
VUVAD_TYPE(VibrationManager, "RollingBall.VibrationManager");

}  // namespace RollingBall::MyScripts
