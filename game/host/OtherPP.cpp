/*
 * Wires the policy and agreement windows to their open and close buttons and fills in the policy
 * text. Awake does both once, and a button or window that is not set is passed over. The remaining
 * methods are operations registered by name in Describe, which act on the same windows or open the
 * agreement page.
 */
#include "game/host/OtherPP.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/host/Constant.h"

namespace game::host {

namespace {
void Hook(const vuvad::Ref<vuvad::Button>& button, const vuvad::Ref<vuvad::GameObject>& window, bool show) {
    if (!button) return;
    // The listener outlives this call, so it captures its own copy of the reference. Setting the
    // component's window field to another object later doesn't change what the button opens.
    vuvad::Ref<vuvad::GameObject> target = window;
    button->onClick.AddListener([target, show] {
        if (target) target->SetActive(show);
    });
}
}  // namespace

void OtherPP::Awake() {
    LoadPolicyText();
    Hook(YSZCBtn, YSZCWindows, true);
    Hook(CloseYSZ, YSZCWindows, false);
    Hook(XieYIBtn, XYWindows, true);
    Hook(CloseXY, XYWindows, false);
}

void OtherPP::LoadPolicyText() {
    // A label already assigned is kept; the path below the panel is searched only when there is
    // none.
    if (!YsWord && PrivacyPanel)
        if (vuvad::Transform* label = PrivacyPanel->transform().Find(PolicyLabelPath))
            YsWord = vuvad::Ref<vuvad::Text>(label->gameObject().GetComponent<vuvad::Text>());
    if (!YsWord) {
        vuvad::Log::Warning("NewYSZC privacy Text was not found.");
        return;
    }
    std::string text = Constant::PolicyText();
    // An empty policy text leaves whatever the label already shows.
    if (!text.empty()) YsWord->SetText(std::move(text));
}

void OtherPP::YesButon() {
    if (PrivacyPanel) PrivacyPanel->SetActive(false);
}

void OtherPP::OnPrivacy() {
    if (YSZCWindows) YSZCWindows->SetActive(true);
}

void OtherPP::OnAgreement() { vuvad::OpenURL(agreementLink); }

void OtherPP::Describe(vuvad::TypeBuilder<OtherPP>& t) {
    t.Field("PrivacyPanel", &OtherPP::PrivacyPanel)
        .Field("YSZCWindows", &OtherPP::YSZCWindows)
        .Field("XYWindows", &OtherPP::XYWindows)
        .Field("YSZCBtn", &OtherPP::YSZCBtn)
        .Field("XieYIBtn", &OtherPP::XieYIBtn)
        .Field("CloseYSZ", &OtherPP::CloseYSZ)
        .Field("CloseXY", &OtherPP::CloseXY)
        .Field("YsWord", &OtherPP::YsWord)
        .Field("agreementLink", &OtherPP::agreementLink)
        .Operation("YesButon", &OtherPP::YesButon)
        .Operation("NoButon", &OtherPP::NoButon)
        .Operation("OnPrivacy", &OtherPP::OnPrivacy)
        .Operation("OnAgreement", &OtherPP::OnAgreement);
}

}  // namespace game::host
