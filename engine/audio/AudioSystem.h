#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace vuvad {

// Moves every playing sound on by the frame's unscaled time at the start of the frame, and hands
// the backend the frame's state once everything has run. One at a time.
class AudioSystem final : public EngineSystem {
public:
    // Without a backend, a NullAudioBackend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    static AudioSystem* Current();

    void BeginFrame() override;
    void Render() override;

    // What every source plays now, under the listener's volume and pause: what a backend mixes.
    static MixSnapshot Snapshot();

    AudioBackend& backend() { return *backend_; }
    template <class B>
    B* backendAs() {
        return dynamic_cast<B*>(backend_.get());
    }
    void Record(const AudioEvent& e) { backend_->OnEvent(e); }

private:
    std::unique_ptr<AudioBackend> backend_;
};

// The sound device through SDL, or (with one warning) the null backend when no device opens.
std::unique_ptr<AudioBackend> OpenAudioDevice();

// Adds the audio system once and returns it; `backend` is used only when it is added.
AudioSystem& InstallAudio(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
// Registers AudioSource and AudioListener for data files and the clip loader.
void RegisterAudioTypes();

}  // namespace vuvad
