/*
 * Mixes the voices of the latest snapshot into an output buffer, with linear interpolation between
 * neighbouring samples. Exchange replaces the snapshot, and Mix matches its voices by id to the
 * running positions kept from earlier calls, adding, restarting or dropping them as the snapshot
 * changes. PositionOf reads those same positions.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace vuvad {

void Mixer::Exchange(MixSnapshot& snapshot) { std::swap(state_, snapshot); }

double Mixer::PositionOf(std::uint64_t voiceId) const {
    for (const auto& r : running_)
        if (r.id == voiceId) return r.done ? -1.0 : r.position;
    return -1.0;
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * AudioClip::kChannels, 0.0f);
    // Returning before the clean-up at the end keeps the running voices and their positions
    // through the pause.
    if (state_.listenerPaused) return;
    for (auto& r : running_) r.seen = false;

    for (const VoiceState& v : state_.voices) {
        auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.id == v.id; });
        if (it == running_.end()) {
            running_.push_back({v.id, v.start, v.position, false, false});
            it = running_.end() - 1;
        } else if (it->start != v.start) {
            *it = {v.id, v.start, v.position, false, false};
        }
        Running& r = *it;
        r.seen = true;
        // A finished voice stays in the list while the snapshot still names it; removing it here
        // would start it again on the next call.
        if (v.paused || r.done || !v.clip) continue;
        const auto& data = v.clip->data();
        const double length = v.clip->samples();
        const double step = std::max(v.pitch, 0.0f);
        if (length <= 0) {
            r.done = true;
            continue;
        }
        const float gain = v.gain * state_.listenerVolume;
        for (int i = 0; i < frames; ++i) {
            if (r.position >= length) {
                if (!v.loop) {
                    r.done = true;
                    break;
                }
                // fmod keeps the overshoot: with length 100, position 100.5 continues at 0.5.
                r.position = std::fmod(r.position, length);
            }
            if (gain != 0) {
                auto i0 = static_cast<std::size_t>(r.position);
                // Position 2.25 blends samples 2 and 3 by a quarter; the last sample blends with
                // the first in a loop, and with itself otherwise.
                std::size_t i1 = i0 + 1 < static_cast<std::size_t>(length) ? i0 + 1 : (v.loop ? 0 : i0);
                auto frac = static_cast<float>(r.position - static_cast<double>(i0));
                for (int c = 0; c < AudioClip::kChannels; ++c) {
                    float a = data[i0 * AudioClip::kChannels + static_cast<std::size_t>(c)];
                    float b = data[i1 * AudioClip::kChannels + static_cast<std::size_t>(c)];
                    out[i * AudioClip::kChannels + c] += gain * (a + (b - a) * frac);
                }
            }
            r.position += step;
        }
    }
    std::erase_if(running_, [](const Running& r) { return !r.seen; });
    for (int i = 0; i < frames * AudioClip::kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace vuvad
