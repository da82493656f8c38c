/*
 * Runs the countdown shown before an ad break. Enabling the panel starts a routine that updates
 * the label at each step, requests the break through RequestAdBreak and then switches the panel
 * off.
 */
#include "game/rewards/AdsUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/host/Constant.h"
#include "game/rewards/AdBreak.h"

namespace game::rewards {

using game::host::Constant;
using game::host::HostState;

void AdsUI::OnEnable() {
    if (!text) vuvad::Log::Warning("AdsUI '" + gameObject().name() + "': no countdown label set");
    // The count runs even without a label, since the break request does not depend on it.
    StartRoutine(Countdown());
}

void AdsUI::Show(int count) {
    if (auto* label = text.get()) label->SetText(kPrefix + std::to_string(count));
}

vuvad::Routine AdsUI::Countdown() {
    // Shows 3 at once, 2 after 0.5 seconds and 1 after 1 second; the request follows at 1.5
    // seconds.
    for (int count = kCountFrom; count > 0; --count) {
        Show(count);
        co_await vuvad::WaitForSeconds(kStepSeconds);
    }
    // The result is not used: the panel closes whether or not the host was told.
    RequestAdBreak("AdsUI");
    gameObject().SetActive(false);
}

void AdsUI::Describe(vuvad::TypeBuilder<AdsUI>& t) { t.Field("text", &AdsUI::text); }

}  // namespace game::rewards
