/*
 * Plays music and sound effects on three audio sources and keeps them in line with two persisted
 * switches. The first instance to awake becomes the shared one, survives scene loads and resets
 * the switches once per installation. Effect methods go through PlayEffect and music methods
 * through PlayMusic; both read their switch at the moment of the call, so a changed preference
 * counts from the next request. Sources that are already playing are reached through
 * ApplySoundSwitch and ApplyMusicSwitch, which set only the mute flags.
 */
#include "game/shell/SoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "game/common/PlayerPrefsHandler.h"

namespace GameData::MyScripts {

using vuvad::AudioSource;
using vuvad::Preferences;

// Both switches are read through the preferences handler on each call and not cached here, so no
// second copy has to be kept in step.
bool SoundController::SoundOn() { return PlayerPrefsHandler::GetSoundControllerBool(SoundString); }
bool SoundController::MusicOn() { return PlayerPrefsHandler::GetSoundControllerBool(MusicString); }

void SoundController::Awake() {
    // A later instance leaves here without registering itself, persisting or touching the
    // switches.
    if (instance_) return;  // the first one plays for the whole run
    instance_ = vuvad::Ref<SoundController>(this);
    vuvad::DontDestroyOnLoad(gameObject());
    // Older builds could leave both switches off; every installation is reset to "on" once.
    if (!Preferences::HasKey(AudioFixKey)) {
        PlayerPrefsHandler::SetSoundControllerBool(SoundString, true);
        PlayerPrefsHandler::SetSoundControllerBool(MusicString, true);
        // The key marks the reset as done, so later starts skip this block and keep what the
        // player chose.
        Preferences::SetInt(AudioFixKey, 1);
        Preferences::Save();
    }
    // Applied after the reset, so the mute flags take the corrected values.
    ApplySoundSwitch(SoundOn());
    ApplyMusicSwitch(MusicOn());
}

void SoundController::OnDestroy() {
    // A later instance that goes away must not clear the reference to the first one.
    if (instance_.get() == this) instance_.Reset();
}

// Only the mute flag changes; nothing is stopped or started, and a source that is not assigned is
// skipped.
void SoundController::ApplySoundSwitch(bool on) {
    if (auto* s = soundAudioSource.get()) s->mute = !on;
    if (auto* s = extraAudioSource.get()) s->mute = !on;
}

void SoundController::ApplyMusicSwitch(bool on) {
    if (auto* s = bgAudioSource.get()) s->mute = !on;
}

void SoundController::PlayEffect(const vuvad::Ref<AudioSource>& source, const Clip& clip, bool skipWhenUnset,
                                 bool reload) {
    // The switch is tested first, so with sound off a missing source gives no warning either.
    if (!SoundOn()) return;
    if (skipWhenUnset && !clip) return;
    AudioSource* s = source.get();
    if (!s) {
        vuvad::Log::Warning("SoundController '" + gameObject().name() + "': an effect source is not set");
        return;
    }
    // Example: while soundAudioSource plays gameOverSound, PlayBuySound keeps that clip and Play
    // is called on it again, whereas PlayBtnClickSound passes reload true and swaps in its own
    // clip. An idle source takes the new clip in either case.
    if (reload || !s->isPlaying()) s->clip = clip;
    s->Play();
}

void SoundController::PlayMusic(const Clip& clip) {
    // With the switch off or no clip, whatever the source holds stays as it is and nothing is
    // logged.
    if (!MusicOn() || !clip) return;
    AudioSource* s = bgAudioSource.get();
    if (!s) {
        vuvad::Log::Warning("SoundController '" + gameObject().name() + "': bgAudioSource is not set");
        return;
    }
    s->clip = clip;
    // Each start goes back to full volume, whatever level the source had before.
    s->volume = 1.0f;
    s->Play();
}

void SoundController::PlayBackgroundMusic() { PlayMusic(backgroundMusic); }
// Falls back to the ordinary music when the rolling ball track is not set.
void SoundController::PlayRollingBallBgMusic() { PlayMusic(rollingBallBgMusic ? rollingBallBgMusic : backgroundMusic); }

void SoundController::MuteBackgroundMusic() {
    // The source is stopped, not muted, so clearing the mute flag later does not bring the music
    // back; a Play method has to be called, as MusicToggle does.
    if (auto* s = bgAudioSource.get()) s->Stop();
}

void SoundController::MuteSound() {
    // Only the main effect source is stopped; effects on extraAudioSource play on.
    if (auto* s = soundAudioSource.get()) s->Stop();
}

// The one effect that passes reload true, so the click replaces a clip that is still playing on
// the shared source.
void SoundController::PlayBtnClickSound() { PlayEffect(soundAudioSource, btnClickSound, false, true); }
void SoundController::PlayGameCompleteSound() { PlayEffect(soundAudioSource, gameCompleteSound, false, false); }
void SoundController::PlayGameOverSound() { PlayEffect(soundAudioSource, gameOverSound, false, false); }
void SoundController::PlayParkingSound() { PlayEffect(soundAudioSource, parkingSound, false, false); }
void SoundController::PlayBuySound() { PlayEffect(soundAudioSource, buySound, false, false); }
void SoundController::PlayGlassBreakSound() { PlayEffect(soundAudioSource, glassBreakSound, false, false); }
void SoundController::PlayBallMergeSound() { PlayEffect(extraAudioSource, ballMergeSound, false, false); }
void SoundController::PlayBallUnMergeSound() { PlayEffect(soundAudioSource, ballUnmergeSound, false, false); }
void SoundController::PlayBallHitSound() { PlayEffect(soundAudioSource, ballHitSound, false, false); }
void SoundController::PlayBallWaterSplashSound() { PlayEffect(soundAudioSource, fellInWaterSound, false, false); }
void SoundController::PlayPopupSound() { PlayEffect(extraAudioSource, popupSound, false, false); }
// Passing true for skipWhenUnset makes this effect optional: without a clip it returns before the
// source is touched or a missing one is logged.
void SoundController::PlayWallBreakingSound() { PlayEffect(extraAudioSource, wallBreakingSound, true, false); }
void SoundController::PlayRollingBallCoinSound() { PlayEffect(soundAudioSource, rollingBallCoinSound, true, false); }
void SoundController::PlayRollingBallHitSound() { PlayEffect(soundAudioSource, ballHitSound, false, false); }
void SoundController::PlayRollingBallWinSound() { PlayEffect(soundAudioSource, rollingBallWinSound, true, false); }

void SoundController::Describe(vuvad::TypeBuilder<SoundController>& t) {
    using S = SoundController;
    t.Field("btnClickSound", &S::btnClickSound)
        .Field("backgroundMusic", &S::backgroundMusic)
        .Field("gameCompleteSound", &S::gameCompleteSound)
        .Field("gameOverSound", &S::gameOverSound)
        .Field("parkingSound", &S::parkingSound)
        .Field("buySound", &S::buySound)
        .Field("ballMergeSound", &S::ballMergeSound)
        .Field("ballUnmergeSound", &S::ballUnmergeSound)
        .Field("ballHitSound", &S::ballHitSound)
        .Field("glassBreakSound", &S::glassBreakSound)
        .Field("fellInWaterSound", &S::fellInWaterSound)
        .Field("popupSound", &S::popupSound)
        .Field("wallBreakingSound", &S::wallBreakingSound)
        .Field("rollingBallBgMusic", &S::rollingBallBgMusic)
        .Field("rollingBallWinSound", &S::rollingBallWinSound)
        .Field("rollingBallCoinSound", &S::rollingBallCoinSound)
        .Field("rollingBallHitSound", &S::rollingBallHitSound)
        .Field("soundAudioSource", &S::soundAudioSource)
        .Field("bgAudioSource", &S::bgAudioSource)
        .Field("extraAudioSource", &S::extraAudioSource)
        .Operation("PlayBackgroundMusic", &S::PlayBackgroundMusic)
        .Operation("MuteBackgroundMusic", &S::MuteBackgroundMusic)
        .Operation("MuteSound", &S::MuteSound)
        .Operation("PlayRollingBallBgMusic", &S::PlayRollingBallBgMusic)
        .Operation("PlayBtnClickSound", &S::PlayBtnClickSound)
        .Operation("PlayGameCompleteSound", &S::PlayGameCompleteSound)
        .Operation("PlayGameOverSound", &S::PlayGameOverSound)
        .Operation("PlayParkingSound", &S::PlayParkingSound)
        .Operation("PlayBuySound", &S::PlayBuySound)
        .Operation("PlayGlassBreakSound", &S::PlayGlassBreakSound)
        .Operation("PlayBallMergeSound", &S::PlayBallMergeSound)
        .Operation("PlayBallUnMergeSound", &S::PlayBallUnMergeSound)
        .Operation("PlayBallHitSound", &S::PlayBallHitSound)
        .Operation("PlayBallWaterSplashSound", &S::PlayBallWaterSplashSound)
        .Operation("PlayPopupSound", &S::PlayPopupSound)
        .Operation("PlayWallBreakingSound", &S::PlayWallBreakingSound)
        .Operation("PlayRollingBallCoinSound", &S::PlayRollingBallCoinSound)
        .Operation("PlayRollingBallHitSound", &S::PlayRollingBallHitSound)
        .Operation("PlayRollingBallWinSound", &S::PlayRollingBallWinSound);
}

}  // namespace GameData::MyScripts
