/*
 * Flips the persisted sound and music switches and brings the panel and the audio sources in line
 * with them. Each toggle stores the new value and then calls its refresh method, which reads the
 * switch back, picks the button sprite and passes the state to SoundController. Enabling the panel
 * runs both refreshes, so changes made elsewhere show up. Without a SoundController the switches
 * and sprites still change.
 */
#include "game/shell/SettingsScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

void SettingsScript::OnEnable() {
    RefreshSoundSettings();
    RefreshMusicSettings();
}

void SettingsScript::SetButtonSprite(std::size_t index, const vuvad::SpriteRef& sprite) {
    // An index past the end and an empty slot both become null, so either one ends in the warning:
    // with one entry in buttons, index 1 reaches it.
    vuvad::Image* image = index < buttons.size() ? buttons[index].get() : nullptr;
    if (!image) {
        vuvad::Log::Warning("SettingsScript '" + gameObject().name() + "': button " + std::to_string(index) + " is not set");
        return;
    }
    image->sprite = sprite;
}

void SettingsScript::RefreshSoundSettings() {
    const bool on = SoundController::SoundOn();
    // The listener gets full volume in either state; the switch acts through the mute flags set in
    // ApplySoundSwitch.
    vuvad::AudioListener::SetVolume(1.0f);
    SetButtonSprite(0, on ? soundOnSprite : soundOffSprite);
    if (auto* sound = SoundController::Instance()) sound->ApplySoundSwitch(on);
}

void SettingsScript::RefreshMusicSettings() {
    const bool on = SoundController::MusicOn();
    vuvad::AudioListener::SetVolume(1.0f);
    SetButtonSprite(1, on ? musicOnSprite : musicOffSprite);
    if (auto* sound = SoundController::Instance()) sound->ApplyMusicSwitch(on);
}

void SettingsScript::SoundToggle() {
    // The click sounds with the switch as it was: turning sound off still clicks, turning it on does not.
    auto* sound = SoundController::Instance();
    if (sound) sound->PlayBtnClickSound();
    PlayerPrefsHandler::SetSoundControllerBool(SoundController::SoundString, !SoundController::SoundOn());
    RefreshSoundSettings();
}

void SettingsScript::MusicToggle() {
    auto* sound = SoundController::Instance();
    // The click follows the sound switch, not the music switch being changed.
    if (sound) sound->PlayBtnClickSound();
    if (SoundController::MusicOn()) {
        PlayerPrefsHandler::SetSoundControllerBool(SoundController::MusicString, false);
        if (sound) sound->MuteBackgroundMusic();
    } else {
        // Stored before PlayBackgroundMusic, which returns early while the switch is off; the
        // refresh below then unmutes the source.
        PlayerPrefsHandler::SetSoundControllerBool(SoundController::MusicString, true);
        if (sound) sound->PlayBackgroundMusic();
    }
    RefreshMusicSettings();
}

void SettingsScript::Describe(vuvad::TypeBuilder<SettingsScript>& t) {
    using S = SettingsScript;
    t.Field("buttons", &S::buttons)
        .Field("soundOnSprite", &S::soundOnSprite)
        .Field("soundOffSprite", &S::soundOffSprite)
        .Field("musicOnSprite", &S::musicOnSprite)
        .Field("musicOffSprite", &S::musicOffSprite)
        .Operation("SoundToggle", &S::SoundToggle)
        .Operation("MusicToggle", &S::MusicToggle)
        .Operation("RefreshSoundSettings", &S::RefreshSoundSettings)
        .Operation("RefreshMusicSettings", &S::RefreshMusicSettings);
}

}  // namespace GameData::MyScripts
