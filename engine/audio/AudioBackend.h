#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace vuvad {

// A request made of a source, with the clip's name and the source object's name: every start of
// a sound (Play, play on awake, PlayOneShot) and every Stop, Pause and UnPause call. Sounds that
// end by themselves, or stop because their source was hidden or given another clip, are not listed.
struct AudioEvent {
    enum class Kind { Play, OneShot, Stop, Pause, UnPause };
    Kind kind = Kind::Play;
    std::string clip;    // empty when the source had no clip
    std::string source;  // the source's object name
    bool operator==(const AudioEvent&) const = default;
};

const char* AudioEventKindName(AudioEvent::Kind kind);
std::string Describe(const AudioEvent& e);  // "play click on SoundController"

// One sound being played, as the main thread sees it at the end of a frame.
struct VoiceState {
    std::uint64_t id = 0;      // stable while the sound lives
    std::uint32_t start = 0;   // changes whenever the sound is restarted or moved
    std::shared_ptr<const AudioClip> clip;
    double position = 0;       // sample frames, where a (re)start begins
    float gain = 1;            // volume × one-shot scale; 0 when muted
    float pitch = 1;
    bool loop = false;
    bool paused = false;
};

struct MixSnapshot {
    std::vector<VoiceState> voices;
    float listenerVolume = 1;
    bool listenerPaused = false;
};

// Where sound goes. The audio system keeps the play state (positions advance with the game's
// frames, so headless runs match a device); a backend only renders it and may record requests.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual void OnEvent(const AudioEvent& /*e*/) {}
    // The state to render from now on; called once per frame.
    virtual void Submit(MixSnapshot snapshot) = 0;
};

// No sound: records every request so tests can read what played.
class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    void OnEvent(const AudioEvent& e) override { events_.push_back(e); }
    void Submit(MixSnapshot snapshot) override { last_ = std::move(snapshot); }

    const std::vector<AudioEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }
    std::size_t Count(AudioEvent::Kind kind, const std::string& clip) const;
    // The state submitted last (tests check gains and what is sounding).
    const MixSnapshot& lastSnapshot() const { return last_; }

private:
    std::vector<AudioEvent> events_;
    MixSnapshot last_;
};

}  // namespace vuvad
