/*
 * Swaps the sprite of the image on the same object whenever the interface language differs from
 * the one applied last, which it finds out by comparing the two each frame.
 */
#include "game/host/LocalizationImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/host/LocalizationManager.h"

namespace game::host {

void LocalizationImage::Start() {
    if (!GetComponent<vuvad::Image>())
        vuvad::Log::Warning("LocalizationImage '" + gameObject().name() + "': no Image beside it");
    key = LocalizationManager::GetInstance().language;
    Apply();
}

void LocalizationImage::Update() {
    const std::string& language = LocalizationManager::GetInstance().language;
    // The sprite is assigned only on a change of language, so a sprite set by other code in
    // between stays until the next switch.
    if (key == language) return;
    key = language;
    Apply();
}

// Languages other than the two leave the picture as it is.
void LocalizationImage::Apply() {
    auto* image = GetComponent<vuvad::Image>();
    if (!image) return;
    if (key == LocalizationManager::chinese) image->sprite = zh;
    else if (key == LocalizationManager::english) image->sprite = en;
}

void LocalizationImage::Describe(vuvad::TypeBuilder<LocalizationImage>& t) {
    t.Field("zh", &LocalizationImage::zh).Field("en", &LocalizationImage::en).Field("key", &LocalizationImage::key);
}

}  // namespace game::host
