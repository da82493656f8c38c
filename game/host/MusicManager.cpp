#include "game/host/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Preferences.h"

namespace game::host {

void MusicManager::Awake() {
    if (!vuvad::Preferences::HasKey(MusicKey)) vuvad::Preferences::SetInt(MusicKey, 1);
}

void MusicManager::Update() {
    const int music = vuvad::Preferences::GetInt(MusicKey, 1);
    if (music != 0 && music != 1) return;
    // Every frame: the settings panel puts the listener back to full volume when it changes a switch.
    vuvad::AudioListener::SetVolume(music == 1 ? 1.0f : 0.0f);
    if (music_on) music_on->SetActive(music == 1);
    if (music_off) music_off->SetActive(music == 0);
}

void MusicManager::setMusic(int num) { vuvad::Preferences::SetInt(MusicKey, num); }

void MusicManager::Describe(vuvad::TypeBuilder<MusicManager>& t) {
    t.Field("music_on", &MusicManager::music_on)
        .Field("music_off", &MusicManager::music_off)
        .Operation("setMusic", &MusicManager::setMusic);
}

}  // namespace game::host
