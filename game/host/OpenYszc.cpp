/*
 * Hooks the button on the same object so that a click shows the window; the window is looked at on
 * the click, not at the start.
 */
#include "game/host/OpenYszc.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game::host {

void OpenYszc::Start() {
    auto* button = GetComponent<vuvad::Button>();
    if (!button) {
        vuvad::Log::Warning("OpenYszc '" + gameObject().name() + "': no button on this object");
        return;
    }
    button->onClick.AddListener([this] {
        if (yszc) yszc->SetActive(true);
    });
}

}  // namespace game::host
