#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace vuvad {

// The default sound device through SDL. The device thread mixes from the last submitted state;
// the main thread only swaps that state in under the device lock.
class SdlAudioBackend final : public AudioBackend {
public:
    // Null, with one warning logged, when SDL's audio or the device cannot be opened.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl"; }
    void Submit(MixSnapshot snapshot) override;
    const std::string& driver() const { return driver_; }

private:
    SdlAudioBackend() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    std::string driver_;
    Mixer mixer_;
};

}  // namespace vuvad
