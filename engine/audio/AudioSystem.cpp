/*
 * Drives audio once per frame: BeginFrame advances the sources, and Render gathers their state
 * into a snapshot and submits it to the backend. Constructing a system makes it the one Current
 * returns, and both construction and destruction reset the shared listener state. The free
 * functions at the end pick a backend, add the system to an engine and register the audio types.
 */
#include "engine/audio/AudioSystem.h"
#include "registered/vuvad_audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Time.h"

namespace vuvad {
namespace {
AudioSystem* gCurrent = nullptr;
}

const char* AudioEventKindName(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Kind::Play: return "play";
        case AudioEvent::Kind::OneShot: return "one-shot";
        case AudioEvent::Kind::Stop: return "stop";
        case AudioEvent::Kind::Pause: return "pause";
        case AudioEvent::Kind::UnPause: return "unpause";
    }
    return "?";
}

std::string Describe(const AudioEvent& e) {
    return std::string(AudioEventKindName(e.kind)) + " " + (e.clip.empty() ? "(no clip)" : e.clip) + " on " + e.source;
}

std::size_t NullAudioBackend::Count(AudioEvent::Kind kind, const std::string& clip) const {
    std::size_t n = 0;
    for (const auto& e : events_) n += e.kind == kind && e.clip == clip;
    return n;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    gCurrent = this;
    detail::ResetListener();
}

AudioSystem::~AudioSystem() {
    // A system constructed later has already taken this pointer over, so destroying the older one
    // must not clear it.
    if (gCurrent == this) gCurrent = nullptr;
    detail::ResetListener();
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

void AudioSystem::BeginFrame() {
    // While the listener is paused no source is advanced, so positions hold until the pause ends.
    if (AudioListener::pause()) return;
    const double dt = Time::unscaledDeltaTime();
    for (AudioSource* s : detail::AudioSources()) s->Advance(dt);
}

MixSnapshot AudioSystem::Snapshot() {
    MixSnapshot snapshot;
    snapshot.listenerVolume = AudioListener::volume();
    snapshot.listenerPaused = AudioListener::pause();
    for (AudioSource* s : detail::AudioSources()) s->Collect(snapshot);
    return snapshot;
}

void AudioSystem::Render() { backend_->Submit(Snapshot()); }

std::unique_ptr<AudioBackend> OpenAudioDevice() {
    if (auto device = SdlAudioBackend::Open()) return device;
    return std::make_unique<NullAudioBackend>();
}

AudioSystem& InstallAudio(Engine& engine, std::unique_ptr<AudioBackend> backend) {
    // With a system already present, `backend` goes unused and is destroyed with the call.
    if (auto* sys = engine.GetSystem<AudioSystem>()) return *sys;
    return engine.AddSystem<AudioSystem>(std::move(backend));
}

void RegisterAudioTypes() {
    vuvad::registered::vuvad_audio();
    RegisterAudioClipLoader();
}

}  // namespace vuvad
