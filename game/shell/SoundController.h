#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class AudioSource;
}

namespace GameData::MyScripts {

// The one sound player: music on its own source, most effects on another, and the effects that
// must not cut the others (merge, pop-up, wall breaking) on a third. Every request is gated by the
// persisted "Sound" or "Music" switch.
class SoundController : public vuvad::Behaviour {
public:
    static constexpr const char* SoundString = "Sound";
    static constexpr const char* MusicString = "Music";
    static constexpr const char* AudioFixKey = "AudioFix_v3";
    static SoundController* Instance() { return instance_.get(); }

    using Clip = std::shared_ptr<vuvad::AudioClip>;
    Clip btnClickSound, backgroundMusic, gameCompleteSound, gameOverSound, parkingSound, buySound;
    Clip ballMergeSound, ballUnmergeSound, ballHitSound, glassBreakSound, fellInWaterSound, popupSound;
    Clip wallBreakingSound, rollingBallBgMusic, rollingBallWinSound, rollingBallCoinSound, rollingBallHitSound;

    vuvad::Ref<vuvad::AudioSource> soundAudioSource;
    vuvad::Ref<vuvad::AudioSource> bgAudioSource;
    vuvad::Ref<vuvad::AudioSource> extraAudioSource;

    void Awake() override;
    void OnDestroy() override;

    void PlayBackgroundMusic();
    void MuteBackgroundMusic();
    void MuteSound();
    void PlayRollingBallBgMusic();

    void PlayBtnClickSound();
    void PlayGameCompleteSound();
    void PlayGameOverSound();
    void PlayParkingSound();
    void PlayBuySound();
    void PlayGlassBreakSound();
    void PlayBallMergeSound();
    void PlayBallUnMergeSound();
    void PlayBallHitSound();
    void PlayBallWaterSplashSound();
    void PlayPopupSound();
    void PlayWallBreakingSound();
    void PlayRollingBallCoinSound();
    void PlayRollingBallHitSound();
    void PlayRollingBallWinSound();

    // Mutes or unmutes the sources as the switches say (creation, the settings panel).
    void ApplySoundSwitch(bool on);
    void ApplyMusicSwitch(bool on);

    static bool SoundOn();
    static bool MusicOn();

    static void Describe(vuvad::TypeBuilder<SoundController>& t);

private:
    // `reload` false: a source that is playing replays what it holds instead of taking `clip`.
    void PlayEffect(const vuvad::Ref<vuvad::AudioSource>& source, const Clip& clip, bool skipWhenUnset, bool reload);
    void PlayMusic(const Clip& clip);

    static inline vuvad::Ref<SoundController> instance_;
};
VUVAD_TYPE(SoundController, "SoundController");

}  // namespace GameData::MyScripts
