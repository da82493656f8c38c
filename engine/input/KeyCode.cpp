/*
 * Converts between key codes and their names, using the code as the index into the name list; a
 * code out of range gives "None", an unknown name gives nothing.
 */
#include "engine/input/KeyCode.h"

namespace vuvad {

const char* KeyCodeName(KeyCode key) {
    const auto& names = EnumNames<KeyCode>::names;
    auto i = static_cast<std::size_t>(key);
    return i < names.size() ? names[i] : "None";
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    const auto& names = EnumNames<KeyCode>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace vuvad

static_assert(vuvad::EnumNames<vuvad::KeyCode>::names.size() == vuvad::kKeyCodeCount);
