#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace vuvad {
class Text;
}

namespace game::host {

// Keeps the label beside it in the current language; a change shows on the next frame. A text
// with "{}" in it (a level number, an upgrade value) shows `argument` there.
class LocalizationText : public vuvad::Behaviour {
public:
    std::string key;
    std::string argument;

    // Shows the new argument at once.
    void SetArgument(std::string value);
    // The text of `key` (`fallback` for a key the table lacks) with `argument` in place of "{}".
    static std::string Compose(std::string_view key, std::string_view argument, std::string_view fallback = {});
    // Puts `key` on the label: through the LocalizationText beside it, which follows later changes of
    // language, or once when it has none (then `fallback` stands in for a key the table lacks).
    static void Show(vuvad::Text& label, std::string key, std::string argument, std::string_view fallback);

    void OnEnable() override;
    void Start() override;
    void Update() override;

    static void Describe(vuvad::TypeBuilder<LocalizationText>& t);

private:
    void Refresh();
};
VUVAD_TYPE(LocalizationText, "LocalizationText");

}  // namespace game::host
