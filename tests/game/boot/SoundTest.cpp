/*
 * Tests the sound controller and the settings panel against a recording audio backend: the checks
 * read the play and stop events, the mute flags and the saved switches. The Sound and Music
 * preferences are the state the two components share, and the AudioFix_v3 key marks that a first
 * start has happened. Values that a starting controller should see have to be stored before Make,
 * since waking reads them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/shell/BootTypes.h"
#include "game/shell/SettingsScript.h"
#include "game/shell/SoundController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace vuvad;
using GameData::MyScripts::SettingsScript;
using GameData::MyScripts::SoundController;

namespace {

// The product is cut to a whole number before doubling, so the sample count stays even; a clip of
// 0.5 s holds kFrequency samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::kFrequency) * 2, 0.1f));
}

struct SoundTest : ::testing::Test, test::EngineFixture {
    ScopedTempDir dir{"vuvad-sound"};
    LogCapture log;
    NullAudioBackend* audio = nullptr;

    SoundTest() {
        RegisterAudioTypes();
        GameData::MyScripts::RegisterBootTypes();
        auto backend = std::make_unique<NullAudioBackend>();
        // The pointer is taken before the move, which leaves backend null. The engine owns the
        // object from then on, and audio just looks at it.
        audio = backend.get();
        InstallAudio(engine, std::move(backend));
        Preferences::Open(dir.Path() / "prefs.json");
    }
    ~SoundTest() override {
        engine.DestroyAllNow(true);
        Preferences::Close();
        // The listener volume is static and outlives the engine, so it is put back for the next
        // test.
        AudioListener::SetVolume(1.0f);
    }

    // A controller with its three sources; clips of the given lengths, the rest unset.
    SoundController* Make() {
        engine.SuspendAwake();
        auto* o = GameObject::Create("SoundController");
        auto* s = o->AddComponent<SoundController>();
        auto source = [&](const char* name) {
            auto* a = GameObject::Create(name, &o->transform())->AddComponent<AudioSource>();
            a->playOnAwake = false;
            return Ref<AudioSource>(a);
        };
        s->soundAudioSource = source("Effects");
        s->bgAudioSource = source("Music");
        s->extraAudioSource = source("Extra");
        s->btnClickSound = Clip("click", 0.1f);
        s->gameOverSound = Clip("game_over", 0.5f);
        s->backgroundMusic = Clip("music", 4.0f);
        engine.ResumeAwake({o});
        return s;
    }
    std::size_t Plays(const std::string& clip) const { return audio->Count(AudioEvent::Kind::Play, clip); }
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> out;
        for (auto& e : audio->events())
            if (e.kind == AudioEvent::Kind::Play) out.push_back(e.clip);
        return out;
    }
};

TEST_F(SoundTest, FirstStartTurnsBothSwitchesOnOnceAndSaves) {
    // Both switches are off but AudioFix_v3 is missing, so this counts as a first start and turns
    // them on regardless.
    Preferences::SetInt("Sound", 0);
    Preferences::SetInt("Music", 0);
    SoundController* s = Make();
    EXPECT_EQ(SoundController::Instance(), s);
    EXPECT_EQ(Preferences::GetInt("Sound"), 1);
    EXPECT_EQ(Preferences::GetInt("Music"), 1);
    EXPECT_EQ(Preferences::GetInt("AudioFix_v3"), 1);
    EXPECT_FALSE(Preferences::dirty()) << "saved at once";
    EXPECT_FALSE(s->soundAudioSource->mute);
}

TEST_F(SoundTest, LaterStartsKeepTheSwitchesAndMuteBySwitch) {
    // With the marker stored, Sound keeps its 0. Music is left unset, and the music source still
    // ends up unmuted, so a missing switch counts as on.
    Preferences::SetInt("AudioFix_v3", 1);
    Preferences::SetInt("Sound", 0);
    SoundController* s = Make();
    EXPECT_EQ(Preferences::GetInt("Sound"), 0);
    EXPECT_TRUE(s->soundAudioSource->mute);
    EXPECT_TRUE(s->extraAudioSource->mute);
    EXPECT_FALSE(s->bgAudioSource->mute);
    s->PlayBtnClickSound();
    EXPECT_EQ(Plays("click"), 0u) << "effects are gated by the switch, not only muted";

    // The first controller stays the instance; a later one does not take over and is not made
    // persistent.
    SoundController* second = Make();
    EXPECT_EQ(SoundController::Instance(), s);
    EXPECT_FALSE(second->gameObject().persistent());
    EXPECT_TRUE(s->gameObject().persistent());
}

TEST_F(SoundTest, AnEffectDuringAnotherReplaysThatOne) {
    SoundController* s = Make();
    // An effect started while another sounds restarts the clip already there: after one frame the
    // 0.1 s click still sounds, so the game-over call plays click again. Twelve frames later it is
    // over and game_over gets its turn. PlayBtnClickSound sets its own clip even while the 0.5 s
    // game_over sounds.
    s->PlayBtnClickSound();
    Frames(1);
    s->PlayGameOverSound();  // the click is still sounding
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"click", "click"}));
    Frames(12);  // 0.2 s: the click is over
    s->PlayGameOverSound();
    Frames(1);
    s->PlayBtnClickSound();  // the click always takes its own clip
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"click", "click", "game_over", "click"}));
}

TEST_F(SoundTest, UnsetClipsPlayNothingOrAreSkipped) {
    SoundController* s = Make();
    s->PlayWallBreakingSound();
    s->PlayRollingBallWinSound();
    EXPECT_TRUE(audio->events().empty()) << "skipped when the clip is unset";
    s->PlayBallMergeSound();
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{""}) << "merge is not skipped: its source plays no clip";
}

TEST_F(SoundTest, MusicFollowsItsSwitchAndFallsBack) {
    SoundController* s = Make();
    s->bgAudioSource->volume = 0.2f;
    Preferences::SetInt("Music", 0);
    s->PlayBackgroundMusic();
    EXPECT_EQ(Plays("music"), 0u);
    Preferences::SetInt("Music", 1);
    s->PlayRollingBallBgMusic();  // no rolling-ball music: the background music stands in
    EXPECT_EQ(Plays("music"), 1u);
    EXPECT_EQ(s->bgAudioSource->volume, 1.0f);
    s->rollingBallBgMusic = Clip("rolling", 1.0f);
    s->PlayRollingBallBgMusic();
    EXPECT_EQ(Plays("rolling"), 1u);
    s->backgroundMusic.reset();
    s->rollingBallBgMusic.reset();
    audio->Clear();
    s->PlayRollingBallBgMusic();
    s->PlayBackgroundMusic();
    EXPECT_TRUE(audio->events().empty());
}

struct SettingsTest : SoundTest {
    // Runs after the SoundTest constructor, which has the backend and preferences ready. As a
    // first start it also turns both switches on, which the tests below build on.
    SoundController* sound = Make();
    SettingsScript* settings = nullptr;
    Image* soundButton = nullptr;
    Image* musicButton = nullptr;
    SettingsTest() {
        auto* panel = GameObject::Create("Settings");
        // Hidden before the component is added, so it does not wake until a test shows the panel,
        // when buttons and sprites are in place.
        panel->SetActive(false);
        settings = panel->AddComponent<SettingsScript>();
        soundButton = GameObject::Create("Sound", &panel->transform())->AddComponent<Image>();
        musicButton = GameObject::Create("Music", &panel->transform())->AddComponent<Image>();
        settings->buttons = {soundButton, musicButton};
        settings->soundOnSprite.name = "sound_on";
        settings->soundOffSprite.name = "sound_off";
        settings->musicOnSprite.name = "music_on";
        settings->musicOffSprite.name = "music_off";
    }
};

TEST_F(SettingsTest, ShowingThePanelRefreshesButtonsMutesAndListener) {
    // Stored after the controller has started, so its music source is still unmuted; the mute
    // checked below comes from showing the panel.
    Preferences::SetInt("Music", 0);
    AudioListener::SetVolume(0.3f);
    settings->gameObject().SetActive(true);
    EXPECT_EQ(soundButton->sprite.name, "sound_on");
    EXPECT_EQ(musicButton->sprite.name, "music_off");
    EXPECT_TRUE(sound->bgAudioSource->mute);
    EXPECT_FALSE(sound->soundAudioSource->mute);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(SettingsTest, TurningSoundOffClicksOnceMoreTurningItOnDoesNot) {
    settings->gameObject().SetActive(true);
    // The click needs the Sound switch on, so it has to play before the switch goes off. Turning
    // sound back on adds none and the count stays at 1.
    settings->SoundToggle();
    EXPECT_EQ(Plays("click"), 1u);
    EXPECT_EQ(Preferences::GetInt("Sound"), 0);
    EXPECT_EQ(soundButton->sprite.name, "sound_off");
    EXPECT_TRUE(sound->soundAudioSource->mute);
    EXPECT_TRUE(sound->extraAudioSource->mute);
    settings->SoundToggle();
    EXPECT_EQ(Plays("click"), 1u);
    EXPECT_EQ(Preferences::GetInt("Sound"), 1);
    EXPECT_FALSE(sound->soundAudioSource->mute);
}

TEST_F(SettingsTest, MusicToggleStopsAndRestartsTheMusic) {
    settings->gameObject().SetActive(true);
    sound->PlayBackgroundMusic();
    settings->MusicToggle();
    EXPECT_EQ(Preferences::GetInt("Music"), 0);
    EXPECT_EQ(audio->Count(AudioEvent::Kind::Stop, "music"), 1u);
    EXPECT_FALSE(sound->bgAudioSource->isPlaying());
    EXPECT_TRUE(sound->bgAudioSource->mute);
    // Changed while the music is off, so the 1.0 below shows that the restart resets it. Both
    // presses click, since the Sound switch stays on.
    sound->bgAudioSource->volume = 0.5f;
    settings->MusicToggle();
    EXPECT_EQ(Preferences::GetInt("Music"), 1);
    EXPECT_EQ(Plays("music"), 2u);
    EXPECT_TRUE(sound->bgAudioSource->isPlaying());
    EXPECT_FALSE(sound->bgAudioSource->mute);
    EXPECT_EQ(sound->bgAudioSource->volume, 1.0f);
    EXPECT_EQ(Plays("click"), 2u);
}

}  // namespace
