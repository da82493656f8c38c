#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace vuvad {

// Renders a snapshot of voices into interleaved stereo floats at the mixing rate. A voice keeps
// its own running position between snapshots and jumps to the snapshot's only when its `start`
// changes, so the device plays smoothly although the main thread sends state once a frame.
// Not thread-safe: the device backend calls it under its device lock.
class Mixer {
public:
    Mixer() { running_.reserve(64); }

    // Takes `snapshot` and hands the previous one back through it (so the caller frees clips).
    void Exchange(MixSnapshot& snapshot);
    void Mix(float* out, int frames);

    // Running position of a voice, in sample frames; negative when unknown or finished.
    double PositionOf(std::uint64_t voiceId) const;

private:
    struct Running {
        std::uint64_t id = 0;
        std::uint32_t start = 0;
        double position = 0;
        bool done = false;
        bool seen = false;
    };
    MixSnapshot state_;
    std::vector<Running> running_;
};

}  // namespace vuvad
