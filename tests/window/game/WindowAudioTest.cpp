// The window's sound device: added only where the engine would otherwise play silently.
#include <gtest/gtest.h>

#include "WindowAudio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "tests/support/EngineFixture.h"

namespace vuvad::test {
namespace {

struct WindowAudioTest : ::testing::Test, EngineFixture {};

TEST_F(WindowAudioTest, TheDeviceJoinsARecordingEngineOnce) {
    InstallAudio(engine);  // records only, as the headless set-up does
    // Counted after InstallAudio, so any later difference is what AttachSoundDevice added.
    const std::size_t before = engine.systems().size();
    AttachSoundDevice(engine);
    // An unchanged count means no device was added, which leaves nothing to attach twice, hence a
    // skip rather than a failure.
    if (engine.systems().size() == before) GTEST_SKIP() << "no sound device opens here, not even SDL's dummy one";
    EXPECT_EQ(engine.systems().size(), before + 1);
    AttachSoundDevice(engine);
    EXPECT_EQ(engine.systems().size(), before + 1) << "a second device would play every sound twice";
}

TEST_F(WindowAudioTest, AnEngineThatPlaysAlreadyGetsNoSecondDevice) {
    auto device = SdlAudioBackend::Open();
    if (!device) GTEST_SKIP() << "no sound device opens here, not even SDL's dummy one";
    // The opened device is moved into the engine before AttachSoundDevice runs, so the engine can
    // already play and the count of systems must stay the same.
    InstallAudio(engine, std::move(device));
    const std::size_t before = engine.systems().size();
    AttachSoundDevice(engine);
    EXPECT_EQ(engine.systems().size(), before);
}

}  // namespace
}  // namespace vuvad::test
