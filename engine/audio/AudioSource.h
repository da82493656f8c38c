#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace vuvad {

// Plays a clip. Play() always starts the clip from the beginning, also while it plays; a muted
// source keeps playing silently (its position moves on); Stop() ends the clip and any one-shots.
// Hiding or disabling the source stops it, and showing it again plays from the start when
// playOnAwake is set. Giving a playing source another clip stops it. Positions advance with the
// game's frames in unscaled time, whether or not a device is open.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate; 0 or less holds the sound still
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShot` over whatever this source plays, at volume × volumeScale; not looped, not
    // reported by isPlaying.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

    // The clip is sounding (paused counts as not playing).
    bool isPlaying() const;
    // Seconds into the clip; 0 when stopped. Setting moves a playing or paused clip.
    float time() const;
    void set_time(float seconds);

    static void Describe(TypeBuilder<AudioSource>& t);

    AudioSource();
    ~AudioSource() override;

    // Audio system internals.
    void Advance(double seconds);
    void Collect(MixSnapshot& snapshot) const;

protected:
    void OnEffectiveEnabledChanged(bool nowEnabled) override;

private:
    struct Sound {
        std::uint64_t id = 0;
        std::uint32_t start = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // sample frames
        float scale = 1;
    };
    void StartMain();
    void Silence();
    bool MainAlive() const;
    void Record(AudioEvent::Kind kind, const AudioClip* which) const;

    std::optional<Sound> main_;
    std::vector<Sound> oneShots_;
    bool paused_ = false;
};
VUVAD_TYPE(AudioSource, "AudioSource");

// The ears of the scene. Its volume and pause are global: one listener hears every source.
class AudioListener : public Behaviour {
public:
    static float volume();
    static void SetVolume(float volume);  // clamped to 0..1
    static bool pause();
    static void SetPause(bool paused);    // holds every source where it is and silences output

    static void Describe(TypeBuilder<AudioListener>&) {}
};
VUVAD_TYPE(AudioListener, "AudioListener");

namespace detail {
const std::vector<AudioSource*>& AudioSources();
void ResetListener();
}  // namespace detail

}  // namespace vuvad
