/*
 * Feeds hand-made snapshots to a Mixer and compares the samples it writes. Exchange hands over the
 * wanted state of the voices, and Mix then fills a stereo buffer and moves the positions on, so
 * the order of these calls decides the output. The mixer remembers positions between snapshots by
 * voice id and start number. The ramp clip makes the source position visible in the output.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Mixer.h"

namespace vuvad {
namespace {

// Left channel counts up 0, 1, 2... (scaled), right is its negative: a mixed sample tells where
// the voice was.
std::shared_ptr<const AudioClip> Ramp(int frames) {
    std::vector<float> data;
    for (int i = 0; i < frames; ++i) {
        data.push_back(static_cast<float>(i) / 1000);
        data.push_back(-static_cast<float>(i) / 1000);
    }
    return AudioClip::Create("ramp", std::move(data));
}

std::vector<float> Mix(Mixer& m, int frames) {
    // The buffer starts full of 99 so that samples Mix fails to write, silent ones included, show
    // up in the comparison.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    m.Mix(out.data(), frames);
    return out;
}

MixSnapshot One(VoiceState v, float listener = 1) {
    MixSnapshot s;
    s.voices.push_back(std::move(v));
    s.listenerVolume = listener;
    return s;
}

// Gain and listener volume multiply, 0.5 * 0.5 = 0.25, so frame 1 comes out as 0.00025. After 3
// frames the voice goes on at frame 3 although the next snapshot says 0, because its start number
// is unchanged. The new start number 2 moves it to 6: frames 6 and 7 sound, the rest is silence,
// and its position turns negative.
TEST(Mixer, ScalesByGainAndListenerAndCarriesPositionsAcrossSnapshots) {
    Mixer m;
    auto clip = Ramp(8);
    MixSnapshot s = One({.id = 1, .start = 1, .clip = clip, .gain = 0.5f}, 0.5f);
    m.Exchange(s);
    auto out = Mix(m, 3);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0.00025f, -0.00025f, 0.0005f, -0.0005f}));

    // The next frame's state, same start: the voice keeps its own place.
    s = One({.id = 1, .start = 1, .clip = clip, .position = 0, .gain = 1}, 1);
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 1), (std::vector<float>{0.003f, -0.003f}));

    // Restarted (a new start): it jumps to the snapshot's position.
    s = One({.id = 1, .start = 2, .clip = clip, .position = 6, .gain = 1}, 1);
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 3), (std::vector<float>{0.006f, -0.006f, 0.007f, -0.007f, 0, 0}));
    EXPECT_LT(m.PositionOf(1), 0) << "played out";
}

// Six silent frames on a 4 frame loop leave the voice at 2. Unmuted, it plays frames 2 and 3 and
// then frame 0, so the wrap happens within one Mix call.
TEST(Mixer, MutedVoicesMoveOnSilentlyAndLoopsWrap) {
    Mixer m;
    auto clip = Ramp(4);
    MixSnapshot s = One({.id = 7, .start = 1, .clip = clip, .gain = 0, .loop = true});
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 6), std::vector<float>(12, 0.0f));
    EXPECT_EQ(m.PositionOf(7), 6.0 - 4.0 + 0) << "wrapped once";
    s = One({.id = 7, .start = 1, .clip = clip, .gain = 1, .loop = true});
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 3), (std::vector<float>{0.002f, -0.002f, 0.003f, -0.003f, 0, 0}));
}

// At pitch 1.5 the reads fall at 0, 1.5 and 3; the middle one lies between 0.001 and 0.002 and
// comes out as 0.0015. The position is then 4.5, and pausing keeps it there.
TEST(Mixer, PitchPausesAndListenerPauseAndClipping) {
    Mixer m;
    auto clip = Ramp(8);
    MixSnapshot s = One({.id = 1, .start = 1, .clip = clip, .gain = 1, .pitch = 1.5f});
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 3), (std::vector<float>{0, 0, 0.0015f, -0.0015f, 0.003f, -0.003f}));

    s = One({.id = 1, .start = 1, .clip = clip, .gain = 1, .pitch = 1.5f, .paused = true});
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 2), std::vector<float>(4, 0.0f));
    EXPECT_EQ(m.PositionOf(1), 4.5);

    auto loud = AudioClip::Create("loud", std::vector<float>(8, 0.9f));
    s = MixSnapshot{};
    // Two voices at 0.9 add up to 1.8, which is held to 1.
    s.voices = {{.id = 2, .start = 1, .clip = loud, .gain = 1}, {.id = 3, .start = 1, .clip = loud, .gain = 1}};
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 1), (std::vector<float>{1, 1})) << "clipped, not wrapped around";
    EXPECT_LT(m.PositionOf(1), 0) << "voices missing from the snapshot are forgotten";

    // The loud clip has 4 frames and just one has been mixed, so the zeros come from the
    // listener's pause and not from the clip running out.
    s.listenerPaused = true;
    m.Exchange(s);
    EXPECT_EQ(Mix(m, 1), (std::vector<float>{0, 0}));
}

}  // namespace
}  // namespace vuvad
