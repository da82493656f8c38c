/*
 * Counts taps for the vibration hooks: the setting is read again at every tap, so a change counts
 * from the next one, and a tap made while it is off is dropped, not saved up.
 */
#include "game/rollingball/VibrationManager.h"

#include "game/rollingball/PlayerPrefsHandler.h"

namespace RollingBall::MyScripts {

void VibrationManager::Tap() {
    if (PlayerPrefsHandler::GetSoundControllerBool(PlayerPrefsHandler::VibrationKey)) ++taps_;
}

void VibrationManager::Describe(vuvad::TypeBuilder<VibrationManager>& t) {
    t.Operation("TapVibrate", &VibrationManager::TapVibrate)
        .Operation("TapPopVibrate", &VibrationManager::TapPopVibrate)
        .Operation("TapPeekVibrate", &VibrationManager::TapPeekVibrate)
        .Operation("TapNopeVibrate", &VibrationManager::TapNopeVibrate)
        .Operation("TapVibrateCustom", &VibrationManager::TapVibrateCustom);
}

}  // namespace RollingBall::MyScripts
