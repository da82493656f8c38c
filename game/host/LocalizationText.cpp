#include "game/host/LocalizationText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/host/LocalizationManager.h"

namespace game::host {

void LocalizationText::Start() {
    if (!GetComponent<vuvad::Text>())
        vuvad::Log::Warning("LocalizationText '" + gameObject().name() + "': no Text beside it for key \"" + key + "\"");
    Refresh();
}

void LocalizationText::Update() { Refresh(); }

// An unknown key clears the label.
void LocalizationText::Refresh() {
    auto* label = GetComponent<vuvad::Text>();
    if (!label) return;
    std::string value = LocalizationManager::GetInstance().GetValue(key).value_or(std::string());
    if (label->text != value) label->SetText(std::move(value));
}

void LocalizationText::Describe(vuvad::TypeBuilder<LocalizationText>& t) { t.Field("key", &LocalizationText::key); }

}  // namespace game::host
