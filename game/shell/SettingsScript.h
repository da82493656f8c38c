#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace GameData::MyScripts {

// The settings panel: two toggles that flip and persist the sound and music switches.
class SettingsScript : public vuvad::Behaviour {
public:
    std::vector<vuvad::Ref<vuvad::Image>> buttons;  // 0 = sound, 1 = music
    vuvad::SpriteRef soundOnSprite, soundOffSprite, musicOnSprite, musicOffSprite;

    void OnEnable() override;

    void SoundToggle();
    void MusicToggle();
    void RefreshSoundSettings();
    void RefreshMusicSettings();

    static void Describe(vuvad::TypeBuilder<SettingsScript>& t);

private:
    void SetButtonSprite(std::size_t index, const vuvad::SpriteRef& sprite);
};
VUVAD_TYPE(SettingsScript, "SettingsScript");

}  // namespace GameData::MyScripts
