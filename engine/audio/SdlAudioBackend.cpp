/*
 * Opens the default SDL output device and feeds it from a Mixer. Open starts the subsystem and the
 * device and hands back a running backend; from then on SDL calls Callback on its own thread,
 * while Submit replaces the mixer's state under the device lock.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace vuvad {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: SDL audio did not start (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = AudioClip::kFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    // SDL keeps this raw pointer; moving the unique_ptr out leaves the object's address unchanged.
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants, so the mixer has one format.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->device_ == 0) {
        Log::Warning(std::string("No sound: no audio device opened (") + SDL_GetError() + "); playing silently");
        // `device_` is still 0 here, so the destructor returns early and the subsystem is released
        // just once.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) backend->driver_ = d;
    // Devices open paused, so callbacks begin here, after the backend is filled in.
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    // Closing first ends the callbacks before `mixer_` is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    backend->mixer_.Mix(reinterpret_cast<float*>(stream),
                        bytes / static_cast<int>(sizeof(float) * AudioClip::kChannels));
}

void SdlAudioBackend::Submit(MixSnapshot snapshot) {
    SDL_LockAudioDevice(device_);
    mixer_.Exchange(snapshot);
    SDL_UnlockAudioDevice(device_);
    // `snapshot` now holds the previous state; its clips are released here, off the device thread.
}

}  // namespace vuvad
