/*
 * Writes a translated text to the label on the same object and keeps it current by composing it
 * again each frame. Compose looks the key up in LocalizationManager and fills in the argument;
 * Refresh applies the result to the label. Show is the entry for other code, and works with or
 * without this component beside the label.
 */
#include "game/host/LocalizationText.h"

#include <string_view>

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

// At once, not at Start: a panel shown late in a frame would draw its label empty for one frame.
void LocalizationText::OnEnable() { Refresh(); }

void LocalizationText::Update() { Refresh(); }

void LocalizationText::SetArgument(std::string value) {
    argument = std::move(value);
    Refresh();
}

std::string LocalizationText::Compose(std::string_view key, std::string_view argument, std::string_view fallback) {
    std::string value = LocalizationManager::GetInstance().GetValue(key).value_or(std::string(fallback));
    // Only the first "{}" is replaced: "Level {}" with "7" becomes "Level 7".
    if (auto at = value.find("{}"); at != std::string::npos) value.replace(at, 2, argument);
    return value;
}

void LocalizationText::Show(vuvad::Text& label, std::string key, std::string argument, std::string_view fallback) {
    if (auto* beside = label.GetComponent<LocalizationText>()) {
        // The key is set first because SetArgument refreshes at once and would otherwise compose
        // the old key with the new argument.
        beside->key = std::move(key);
        beside->SetArgument(std::move(argument));
        return;
    }
    label.SetText(Compose(key, argument, fallback));
}

// An unknown key clears the label.
void LocalizationText::Refresh() {
    auto* label = GetComponent<vuvad::Text>();
    if (!label) return;
    std::string value = Compose(key, argument);
    // Refresh runs every frame, so the label is touched only when its text really differs.
    if (label->text != value) label->SetText(std::move(value));
}

void LocalizationText::Describe(vuvad::TypeBuilder<LocalizationText>& t) {
    t.Field("key", &LocalizationText::key);
    t.Field("argument", &LocalizationText::argument);
}

}  // namespace game::host
