/*
 * Lets an engine that was set up with the recording-only audio backend be heard as well. An extra
 * engine system passes the audio state to the sound device at each render, beside the engine's own
 * backend.
 */
#include "WindowAudio.h"

#include <cstring>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Engine.h"

namespace {

// Hands the device the same state the engine's audio system hands its own backend each frame.
class DeviceMirror final : public vuvad::EngineSystem {
public:
    explicit DeviceMirror(std::unique_ptr<vuvad::SdlAudioBackend> device) : device_(std::move(device)) {}

    void Render() override { device_->Submit(vuvad::AudioSystem::Snapshot()); }

private:
    std::unique_ptr<vuvad::SdlAudioBackend> device_;
};

}  // namespace

void AttachSoundDevice(vuvad::Engine& engine) {
    vuvad::AudioSystem* audio = engine.GetSystem<vuvad::AudioSystem>();
    // Does nothing when the engine already has a real backend, which would play each sound twice,
    // or when a mirror was added by an earlier call.
    if (!audio || std::strcmp(audio->backend().name(), "null") != 0 || engine.GetSystem<DeviceMirror>()) return;
    if (auto device = vuvad::SdlAudioBackend::Open()) engine.AddSystem<DeviceMirror>(std::move(device));
}

void SubmitSoundNow(vuvad::Engine& engine) {
    if (auto* audio = engine.GetSystem<vuvad::AudioSystem>()) audio->Render();
    if (auto* mirror = engine.GetSystem<DeviceMirror>()) mirror->Render();
}
