/*
 * Holds the play state of audio sources and turns it into voices for a mix snapshot. Requests such
 * as Play and Pause change that state and are recorded as events; Advance moves positions on and
 * drops finished sounds, and Collect appends what remains. A source has at most one main sound,
 * tied to its current clip, plus any number of one-shots, and a single paused flag covers them
 * together. Live sources are kept in one shared list, filled by the constructor, and the
 * listener's volume and pause are shared too.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace vuvad {
namespace {

std::vector<AudioSource*>& SourceList() {
    static std::vector<AudioSource*> list;
    return list;
}

struct ListenerState {
    float volume = 1;
    bool paused = false;
};
ListenerState& Listener() {
    static ListenerState s;
    return s;
}

std::uint64_t NextVoiceId() {
    static std::uint64_t next = 0;
    // Numbering begins at 1, which leaves the default id 0 unused.
    return ++next;
}

std::uint32_t NextStart() {
    static std::uint32_t next = 0;
    return ++next;
}

// Moves a sound on; false once a sound that does not loop has run out.
bool Step(double& position, double frames, double length, bool loops) {
    position += frames;
    if (position < length) return true;
    // An empty clip ends even when looping, since fmod by zero would give NaN.
    if (!loops || length <= 0) return false;
    // Keeps the overshoot so loops stay in time: position 95 plus 20 frames in a 100-frame loop
    // gives 15. A step longer than the clip wraps correctly too.
    position = std::fmod(position, length);
    return true;
}

}  // namespace

namespace detail {
const std::vector<AudioSource*>& AudioSources() { return SourceList(); }
void ResetListener() { Listener() = ListenerState{}; }
}  // namespace detail

float AudioListener::volume() { return Listener().volume; }
void AudioListener::SetVolume(float volume) { Listener().volume = Mathf::Clamp01(volume); }
bool AudioListener::pause() { return Listener().paused; }
void AudioListener::SetPause(bool paused) { Listener().paused = paused; }

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

AudioSource::AudioSource() { SourceList().push_back(this); }
AudioSource::~AudioSource() { std::erase(SourceList(), this); }

void AudioSource::Record(AudioEvent::Kind kind, const AudioClip* which) const {
    // Without a current audio system the request goes unrecorded, but the source's state still
    // changes.
    if (AudioSystem* sys = AudioSystem::Current())
        sys->Record({kind, which ? which->name : std::string(), gameObject().name()});
}

void AudioSource::StartMain() {
    // The flag is shared, so starting the main sound also releases one-shots that were paused.
    paused_ = false;
    if (!clip) {
        main_.reset();
        return;
    }
    // A new id each time makes a restart a new voice instead of a continuation of the old one.
    main_ = Sound{NextVoiceId(), NextStart(), clip, 0.0, 1.0f};
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ('" + gameObject().name() + "')");
        return;
    }
    StartMain();
    Record(AudioEvent::Kind::Play, clip.get());
}

void AudioSource::Stop() {
    Record(AudioEvent::Kind::Stop, clip.get());
    Silence();
}

// Ends the sounds without recording an event, which is why disabling the source comes here and not
// through Stop.
void AudioSource::Silence() {
    main_.reset();
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    Record(AudioEvent::Kind::Pause, clip.get());
    // With nothing sounding the flag stays clear; otherwise a later one-shot, which does not clear
    // it, would be held from its start.
    if (MainAlive() || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    Record(AudioEvent::Kind::UnPause, clip.get());
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot was called with no clip on '" + gameObject().name() + "'");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ('" + gameObject().name() + "')");
        return;
    }
    // A one-shot added while the source is paused waits at its first frame until the pause is
    // lifted. Negative scales become 0, but values above 1 are kept.
    oneShots_.push_back(Sound{NextVoiceId(), NextStart(), oneShot, 0.0, std::max(volumeScale, 0.0f)});
    Record(AudioEvent::Kind::OneShot, oneShot.get());
}

// The clip field is public and has no setter, so a swap is noticed by comparing pointers. The old
// sound counts as ended at once, although main_ is reset only by a later Advance, Stop or start.
bool AudioSource::MainAlive() const { return main_ && main_->clip == clip; }

bool AudioSource::isPlaying() const { return MainAlive() && !paused_; }

float AudioSource::time() const {
    return MainAlive() ? static_cast<float>(main_->position / AudioClip::kFrequency) : 0.0f;
}

void AudioSource::set_time(float seconds) {
    if (!MainAlive()) return;
    double length = main_->clip->samples();
    // The furthest position is the last frame: 5 seconds into a 44100-frame clip becomes 44099.
    // The inner max keeps the upper bound from falling below 0 for an empty clip, which std::clamp
    // does not allow.
    main_->position = std::clamp(static_cast<double>(seconds) * AudioClip::kFrequency, 0.0, std::max(length - 1, 0.0));
    // The id stays the same, so the new start number is what marks the jump; ordinary advancing
    // leaves it alone.
    main_->start = NextStart();
}

void AudioSource::OnEffectiveEnabledChanged(bool nowEnabled) {
    if (!nowEnabled) {
        Silence();
        return;
    }
    if (playOnAwake && clip) {
        StartMain();
        Record(AudioEvent::Kind::Play, clip.get());
    }
}

void AudioSource::Advance(double seconds) {
    // Comes before the pause check so that a swapped clip is dropped on a paused source as well.
    if (main_ && !MainAlive()) main_.reset();  // the clip was swapped under it
    if (paused_) return;
    // Half a second at pitch 2 moves 44100 frames. A negative pitch counts as 0, so positions do
    // not run backwards.
    const double frames = seconds * AudioClip::kFrequency * std::max(pitch, 0.0f);
    if (main_ && !Step(main_->position, frames, main_->clip->samples(), loop)) main_.reset();
    std::erase_if(oneShots_, [&](Sound& s) { return !Step(s.position, frames, s.clip->samples(), false); });
}

void AudioSource::Collect(MixSnapshot& snapshot) const {
    const float gain = mute ? 0.0f : Mathf::Clamp01(volume);
    auto add = [&](const Sound& s, bool loops) {
        // Muted and paused sounds are still submitted, with gain 0 or the paused flag. The pitch
        // goes out unclamped, so a backend can receive 0 or a negative value.
        snapshot.voices.push_back(VoiceState{s.id, s.start, s.clip, s.position, gain * s.scale, pitch, loops, paused_});
    };
    if (MainAlive()) add(*main_, loop);
    for (const Sound& s : oneShots_) add(s, false);
}

}  // namespace vuvad
