/*
 * Checks how an AudioSource plays, mutes, pauses, loops and stops as game frames pass, with no
 * sound device involved. A recording backend stands at the end of the chain: it keeps a list of
 * play, one-shot and stop events and the last snapshot of voices it was given. Tests act on the
 * source, run frames so that a new snapshot is made, then read the source, the events or the
 * voices. Frames run at 60 per second here, so one frame is 735 samples at 44100 Hz.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace vuvad {
namespace {

using Kind = AudioEvent::Kind;

// A clip of `seconds` at a constant level, so mixed output is easy to predict.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float level = 0.5f) {
    // The data is interleaved stereo, hence two floats per frame: 0.1 s is 4410 frames and 8820
    // values.
    auto frames = static_cast<std::size_t>(seconds * AudioClip::kFrequency);
    return AudioClip::Create(name, std::vector<float>(frames * 2, level));
}

// InstallAudio without a backend argument gives the recording one, which the fixture fetches to
// look at. playOnAwake is off so that a Play event in the record comes from the test's own calls
// unless the test turns it on.
struct AudioTest : ::testing::Test, test::EngineFixture {
    AudioTest() {
        RegisterAudioTypes();
        InstallAudio(engine);
        recorder = engine.GetSystem<AudioSystem>()->backendAs<NullAudioBackend>();
        source = GameObject::Create("SoundController")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    NullAudioBackend* recorder = nullptr;
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> click = Tone("click", 0.1f);  // 6 frames at 60 per second
    std::shared_ptr<AudioClip> music = Tone("music", 1.0f);
    // Gives null when there is no such voice, so a test can assert before reading. The pointer
    // leads into the last snapshot; call this again after running frames instead of keeping it.
    // The source's main clip comes first and its one-shots follow in the order they were played.
    const VoiceState* Voice(std::size_t i = 0) const {
        const auto& v = recorder->lastSnapshot().voices;
        return i < v.size() ? &v[i] : nullptr;
    }
};

// The click lasts 6 frames. After the restart 5 more frames leave it playing and the sixth ends
// it, although 9 have passed since the first Play. A clip that runs out, or is restarted, records
// no Stop event, so the list holds just the two plays.
TEST_F(AudioTest, PlayRestartsFromTheBeginningAndTheClipEndsWithGameTime) {
    source->clip = click;
    source->Play();
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.05f, 1e-4);

    source->Play();  // while it plays: from the start again
    EXPECT_EQ(source->time(), 0.0f);
    Frames(5);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying()) << "0.1 s have passed since the restart";
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(recorder->events(), (std::vector<AudioEvent>{{Kind::Play, "click", "SoundController"},
                                                           {Kind::Play, "click", "SoundController"}}));
}

// Muting sets the gain to 0 but keeps the clock going. The unmuted voice is therefore 5 frames in,
// at sample 3675, and the click still ends on its sixth frame.
TEST_F(AudioTest, MuteKeepsPlayingSilentlyAndStopStops) {
    source->clip = click;
    source->Play();
    Frames(2);
    source->mute = true;
    Frames(2);
    EXPECT_TRUE(source->isPlaying()) << "muted is still playing";
    EXPECT_NEAR(source->time(), 4.0f / 60, 1e-4) << "and its position moves on";
    ASSERT_NE(Voice(), nullptr);
    EXPECT_EQ(Voice()->gain, 0.0f);

    source->mute = false;
    Frames(1);
    EXPECT_EQ(Voice()->gain, 1.0f);
    EXPECT_NEAR(Voice()->position, 5 * 735.0, 0.1) << "unmuted where a loud clip would be";
    Frames(1);
    EXPECT_FALSE(source->isPlaying()) << "ends when an unmuted clip would";

    source->loop = true;
    source->Play();
    // This one-shot lasts 60 frames, far longer than the 10 run here, so it can only be gone from
    // the snapshot because Stop ended it.
    source->PlayOneShot(music, 0.5f);
    Frames(10);
    EXPECT_TRUE(source->isPlaying()) << "looping past the end";
    // Ten frames of a 6 frame loop wrap once and leave the position 4 frames in.
    EXPECT_NEAR(source->time(), 4.0f / 60, 1e-4);
    source->Stop();
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(recorder->lastSnapshot().voices.empty()) << "stop ends the one-shot too";
    EXPECT_EQ(recorder->events().back(), (AudioEvent{Kind::Stop, "click", "SoundController"}));
    EXPECT_EQ(recorder->Count(Kind::OneShot, "music"), 1u);
}

// A one-shot's gain is the source volume times its own scale: 0.8 * 0.5 = 0.4, and 0.8 when no
// scale is given. After 7 frames both clicks have run out and just the music voice is left. A null
// clip is reported once and not played.
TEST_F(AudioTest, OneShotsLayerOverTheClipAndEndByThemselves) {
    source->clip = music;
    source->volume = 0.8f;
    source->Play();
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click);
    Frames(1);
    ASSERT_EQ(recorder->lastSnapshot().voices.size(), 3u);
    EXPECT_FLOAT_EQ(Voice(1)->gain, 0.4f);
    EXPECT_FLOAT_EQ(Voice(2)->gain, 0.8f);
    Frames(6);
    EXPECT_EQ(recorder->lastSnapshot().voices.size(), 1u);
    EXPECT_TRUE(source->isPlaying());

    LogCapture log;
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1u);
}

// A paused source reports that it is not playing, yet its voice stays in the snapshot, marked as
// paused, so the position is kept. After the seek to 0.5 s, 30 frames bring the 1 s clip exactly
// to its end.
TEST_F(AudioTest, PauseHoldsThePositionUntilUnPause) {
    source->clip = music;
    source->Play();
    Frames(6);
    source->Pause();
    Frames(30);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.1f, 1e-4);
    EXPECT_TRUE(Voice()->paused);
    source->UnPause();
    Frames(6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4);
    source->set_time(0.5f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    Frames(30);
    EXPECT_FALSE(source->isPlaying());
}

// Hiding drops the position, unlike Pause, so showing the object begins at 0 again. The event list
// stays at two plays: the refused Play on the hidden source is not recorded, and hiding adds no
// Stop.
TEST_F(AudioTest, HidingStopsAndShowingPlaysOnAwakeFromTheStart) {
    source->clip = music;
    source->playOnAwake = true;
    source->Play();
    Frames(10);
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    LogCapture log;
    source->Play();
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1u) << "a hidden source cannot play";
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(recorder->events(), (std::vector<AudioEvent>{{Kind::Play, "music", "SoundController"},
                                                           {Kind::Play, "music", "SoundController"}}));

    source->clip = click;  // another clip stops the one playing
    EXPECT_FALSE(source->isPlaying());
    Frames(1);
    EXPECT_TRUE(recorder->lastSnapshot().voices.empty());
}

// A listener pause holds the position but leaves isPlaying true, unlike the source's own Pause,
// which makes it false. Volume is limited to 1 at the top, so 3 arrives as 1.
TEST_F(AudioTest, ListenerVolumeAndPauseApplyToEverySource) {
    source->clip = music;
    source->Play();
    AudioListener::SetVolume(3);
    Frames(1);
    EXPECT_EQ(recorder->lastSnapshot().listenerVolume, 1.0f) << "clamped";
    AudioListener::SetVolume(0.25f);
    AudioListener::SetPause(true);
    Frames(10);
    EXPECT_EQ(recorder->lastSnapshot().listenerVolume, 0.25f);
    EXPECT_TRUE(recorder->lastSnapshot().listenerPaused);
    EXPECT_NEAR(source->time(), 1.0f / 60, 1e-4) << "held while the listener is paused";
    EXPECT_TRUE(source->isPlaying());
}

// The attempt is still recorded, with an empty clip name, so a log of events shows that the game
// asked for a sound.
TEST_F(AudioTest, PlayWithoutAClipIsRecordedButPlaysNothing) {
    source->Play();
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(recorder->events(), (std::vector<AudioEvent>{{Kind::Play, "", "SoundController"}}));
    EXPECT_EQ(Describe(recorder->events()[0]), "play (no clip) on SoundController");
}

}  // namespace
}  // namespace vuvad
