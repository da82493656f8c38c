/*
 * Covers the two ends of the audio path: turning WAV files into clips, and opening a real device
 * or doing without one. The loading tests write small WAV files to a temporary resource root and
 * load them back by name, checking format conversion, caching, errors and scene setup. The device
 * tests choose an SDL driver through the environment before OpenAudioDevice is called, so they
 * need no sound hardware.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace vuvad {
namespace {

// A PCM WAV file: `channels` interleaved samples of `bits` (8 or 16) at `rate`.
std::string Wav(int rate, int channels, int bits, const std::vector<int>& samples) {
    // WAV numbers are little-endian, so bytes are pushed lowest first, whatever the byte order of
    // the machine running the test.
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string data;
    for (int v : samples) {
        // In WAV, 8-bit samples are unsigned with silence at 128, while 16-bit samples are signed.
        // Callers pass values in the form that fits the chosen width.
        if (bits == 8) data.push_back(static_cast<char>(static_cast<std::uint8_t>(v)));
        else u16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::string f = "RIFF";
    // The RIFF size leaves out its own 8 byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(f, static_cast<std::uint32_t>(36 + data.size()));
    f += "WAVEfmt ";
    // The format chunk is 16 bytes long and its format code 1 means plain PCM.
    u32(f, 16);
    u16(f, 1);
    u16(f, static_cast<std::uint16_t>(channels));
    u32(f, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame. For 16-bit stereo at 44100 Hz these are 176400 and
    // 4.
    u32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(f, static_cast<std::uint16_t>(channels * bits / 8));
    u16(f, static_cast<std::uint16_t>(bits));
    f += "data";
    u32(f, static_cast<std::uint32_t>(data.size()));
    return f + data;
}

// Clips are looked up in an "audio" folder under the root, so that folder is created before the
// root is switched. Loading works with just the types registered; the scene test installs the
// audio system itself.
struct ClipLoadingTest : ::testing::Test, test::EngineFixture {
    ClipLoadingTest() : oldRoot(Resources::Root()) {
        RegisterAudioTypes();
        std::filesystem::create_directories(dir.Path() / "audio");
        Resources::SetRoot(dir.Path());
    }
    // Runs before the members are destroyed, so the root no longer points into the temporary
    // folder when that goes.
    ~ClipLoadingTest() override { Resources::SetRoot(oldRoot); }
    void Write(const std::string& file, const std::string& bytes) {
        // Binary mode keeps sample bytes that look like line ends unchanged, and the temporary
        // stream is closed at the end of the statement, so the file is complete before a load
        // reads it.
        std::ofstream(dir.Path() / "audio" / file, std::ios::binary) << bytes;
    }
    ScopedTempDir dir{"vuvad-audio"};
    std::filesystem::path oldRoot;
};

// 16384 of 32768 is 0.5. The 8-bit value 255 is 127 steps above silence, hence 127/128. The 2205
// mono frames at 22050 Hz last 0.1 s and must still do so after the rate is doubled. Samples are
// read from the middle, away from what resampling may do at the edges.
TEST_F(ClipLoadingTest, WavFilesOfAnyLayoutBecomeStereoAt44100) {
    std::vector<int> stereo;
    for (int i = 0; i < 441; ++i) stereo.insert(stereo.end(), {16384, -16384});
    Write("stereo.wav", Wav(44100, 2, 16, stereo));
    Write("mono.wav", Wav(22050, 1, 8, std::vector<int>(2205, 255)));

    std::string error;
    auto a = Resources::Load<AudioClip>("stereo", &error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->name, "stereo");
    EXPECT_EQ(a->samples(), 441);
    EXPECT_FLOAT_EQ(a->length(), 0.01f);
    EXPECT_FLOAT_EQ(a->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(a->data()[1], -0.5f);

    auto b = Resources::Load<AudioClip>("audio/mono.wav", &error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->name, "mono") << "a clip is called by its file's name";
    EXPECT_EQ(b->channels(), 2);
    EXPECT_NEAR(b->length(), 0.1f, 0.002f) << "resampled, not sped up";
    EXPECT_NEAR(b->data()[b->data().size() / 2], 127.0f / 128, 0.01f) << "both channels carry the mono signal";
    EXPECT_NEAR(b->data()[b->data().size() / 2 + 1], 127.0f / 128, 0.01f);
}

// Decoded clips outlive the resource cache: the second load gives the same object, and by another
// form of the name. Holding the first pointer keeps that object alive, so equal addresses do mean
// the same clip. The rewritten file has twice the data, 882 frames, which shows it was decoded
// again.
TEST_F(ClipLoadingTest, AFileIsDecodedOnceUntilItChanges) {
    Write("tick.wav", Wav(44100, 2, 16, std::vector<int>(882, 100)));
    auto first = Resources::Load<AudioClip>("tick");
    ASSERT_TRUE(first);
    Resources::SetRoot(dir.Path());  // drops the resource cache, as a new run of the game does
    EXPECT_EQ(Resources::Load<AudioClip>("audio/tick.wav"), first);
    Write("tick.wav", Wav(44100, 2, 16, std::vector<int>(1764, 100)));
    Resources::ClearCache();
    auto changed = Resources::Load<AudioClip>("tick");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->samples(), 882);
}

TEST_F(ClipLoadingTest, MissingBrokenAndEscapingNamesFailWithAReason) {
    Write("broken.wav", "RIFF\x10\0\0\0WAVEjunk");
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"absent", "absent.wav is missing"}, Case{"broken", "not a readable WAV"},
                          Case{"../secrets", "not a clip name"}, Case{"", "not a clip name"}}) {
        // The error must contain the reason for its own case, so a clip refused for some other
        // cause fails the test too.
        std::string error;
        EXPECT_FALSE(Resources::Load<AudioClip>(c.name, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << " -> " << error;
    }
}

TEST_F(ClipLoadingTest, ScenesSetSourcesUpByFieldName) {
    Write("theme.wav", Wav(44100, 2, 16, std::vector<int>(200, 0)));
    InstallAudio(engine);
    std::vector<GameObject*> roots;
    std::vector<LoadError> errors;
    engine.SuspendAwake();
    bool ok = SceneData::BuildFromJson(nlohmann::json::parse(R"({ "objects": [ { "name": "Music", "components": [
        { "type": "AudioSource", "clip": "theme", "volume": 0.5, "loop": true, "mute": true },
        { "type": "AudioListener" } ] } ] })"), "scenes/T.json", roots, errors);
    // Awake is resumed even when the build failed, with an empty list, so the engine is not left
    // suspended when the assertion below ends the test.
    engine.ResumeAwake(ok ? roots : std::vector<GameObject*>{});
    ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0].ToString());
    auto* s = roots.at(0)->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip->name, "theme");
    EXPECT_TRUE(s->isPlaying()) << "plays on awake by default, muted or not";
    auto* recorder = engine.GetSystem<AudioSystem>()->backendAs<NullAudioBackend>();
    EXPECT_EQ(recorder->Count(AudioEvent::Kind::Play, "theme"), 1u);
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because setenv may overwrite the text that getenv
        // points to. An empty optional means the variable was not set, and the destructor then
        // removes it again.
        if (const char* old = getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // Keeps the caller's pointer and not a copy, so the name must outlive this object; the tests
    // pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// SDL's dummy driver opens without hardware. The driver variable is declared before the fixture,
// so it is destroyed after it and stays set while the device is in use.
TEST(AudioDevice, MixesThroughSdlWhenADeviceOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    test::EngineFixture fixture;
    RegisterAudioTypes();
    auto& sys = InstallAudio(fixture.engine, OpenAudioDevice());
    ASSERT_STREQ(sys.backend().name(), "sdl");
    EXPECT_EQ(sys.backendAs<SdlAudioBackend>()->driver(), "dummy");

    auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    // The clip holds 4410 frames, 0.1 s or 6 game frames, and 10 are run. The sleeps give the
    // device time to mix, but they can be as short as 20 ms in total, so the clip ends by game
    // time and not by the clock on the wall.
    s->clip = AudioClip::Create("hum", std::vector<float>(2 * 4410, 0.25f));
    s->Play();
    for (int i = 0; i < 10; ++i) {
        fixture.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(s->isPlaying()) << "play state follows game frames with a device too";
}

// A driver that cannot be opened still yields a usable backend, the null one, so callers need no
// special case. It counts as a warning and not an error.
TEST(AudioDevice, NoDeviceIsOneWarningAndSilentPlay) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    auto backend = OpenAudioDevice();
    EXPECT_STREQ(backend->name(), "null");
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1u);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace vuvad
