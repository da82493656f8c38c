#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Button;
class Text;
}  // namespace vuvad

namespace game::host {

// The privacy and agreement panel: the policy window shows the game's policy text, the agreement
// window its terms, and the agreement page opens in the browser.
class OtherPP : public vuvad::Behaviour {
public:
    static constexpr const char* PolicyLabelPath = "PrivacyurlPanel/YSZC/Scroll View/Viewport/Content/Text";

    vuvad::Ref<vuvad::GameObject> PrivacyPanel;
    vuvad::Ref<vuvad::GameObject> YSZCWindows;
    vuvad::Ref<vuvad::GameObject> XYWindows;
    vuvad::Ref<vuvad::Button> YSZCBtn;
    vuvad::Ref<vuvad::Button> XieYIBtn;
    vuvad::Ref<vuvad::Button> CloseYSZ;
    vuvad::Ref<vuvad::Button> CloseXY;
    vuvad::Ref<vuvad::Text> YsWord;
    std::string agreementLink = "https://vuvadazav.example/terms";

    void Awake() override;

    void YesButon();
    void NoButon() {}
    void OnPrivacy();
    void OnAgreement();

    static void Describe(vuvad::TypeBuilder<OtherPP>& t);

private:
    void LoadPolicyText();
};
VUVAD_TYPE(OtherPP, "OtherPP");

}  // namespace game::host
