#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vuvad {

// Decoded sound, always in the mixing format: 44100 Hz, two channels, interleaved floats.
// Loaded by name from the assets folder's audio/NAME.wav ("click" or "audio/click").
class AudioClip {
public:
    static constexpr const char* kAssetKind = "audio clip";
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    std::string name;

    int frequency() const { return kFrequency; }
    int channels() const { return kChannels; }
    // Sample frames (one per channel pair).
    int samples() const { return static_cast<int>(data_.size() / kChannels); }
    float length() const { return static_cast<float>(samples()) / kFrequency; }
    const std::vector<float>& data() const { return data_; }

    // From interleaved stereo samples already in the mixing format.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> interleavedStereo);
    // Any WAV SDL understands, converted to the mixing format; null with `error` set if not.
    static std::shared_ptr<AudioClip> FromWav(std::string name, const void* bytes, std::size_t size,
                                              std::string* error);
    static std::shared_ptr<AudioClip> LoadFile(std::string name, const std::filesystem::path& path,
                                               std::string* error);
    // The file a clip name stands for under the assets folder; empty for names that leave it.
    static std::filesystem::path PathFor(const std::string& name);

private:
    std::vector<float> data_;
};

// Lets data files and Resources::Load<AudioClip> find clips.
void RegisterAudioClipLoader();

}  // namespace vuvad
