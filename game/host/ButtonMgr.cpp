/*
 * Decides at start whether a button belongs on the current distribution channel, then turns its
 * clicks into host requests. Start wires the click, hides the object and shows it again only if
 * the channel and reward answers from Constant allow it. Later clicks look the bridge up afresh
 * and branch on the same kind that decided visibility.
 */
#include "game/host/ButtonMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/host/Constant.h"
#include "game/host/LocalizationManager.h"

namespace game::host {

void ButtonMgr::Awake() {
    if (!btn) btn = vuvad::Ref<vuvad::Button>(GetComponent<vuvad::Button>());
}

// For "vivo" the YINSI, KEFU, EXIT and AGE kinds show while MOREGAME and LANG stay hidden; REWARD
// follows rewardOffers whatever the channel.
bool ButtonMgr::ShownFor(BTN kind, const std::string& channel, bool rewardOffers) {
    switch (kind) {
        case BTN::REWARD: return rewardOffers;
        case BTN::MOREGAME: return channel == "oppo";
        case BTN::YINSI: return channel != "none" && channel != "overseas";
        case BTN::KEFU: return channel == "none" || channel == "vivo" || channel == "hwedu";
        case BTN::EXIT: return true;
        case BTN::AGE: return channel != "overseas";
        case BTN::LANG: return channel == "hw";
        case BTN::INSTALL:
        case BTN::NATIVEICON: return false;
    }
    return false;
}

void ButtonMgr::Start() {
    if (btn) btn->onClick.AddListener([this] { OnClick(); });
    else vuvad::Log::Warning("ButtonMgr '" + gameObject().name() + "': no button on this object");
    // Hidden before the bridge is looked up, so both early returns below leave the button out of
    // sight.
    gameObject().SetActive(false);
    Constant* bridge = Constant::Require("ButtonMgr");
    if (!bridge) return;
    // The short circuit keeps the reward query to REWARD buttons; other kinds never ask for it.
    bool rewardOffers = name == BTN::REWARD && bridge->getReward();
    if (!ShownFor(name, bridge->getChannel(), rewardOffers)) return;
    gameObject().SetActive(true);
    // An age of 8 selects the sprite "My/Textrues/8", so a picture must exist for each age the
    // host can give.
    if (name == BTN::AGE)
        if (auto* badge = GetComponent<vuvad::Image>())
            badge->sprite = vuvad::SpriteRef{AgePicturePrefix + std::to_string(bridge->getAge())};
}

void ButtonMgr::OnClick() {
    Constant* bridge = Constant::Require("ButtonMgr");
    if (!bridge) return;
    switch (name) {
        case BTN::MOREGAME: bridge->moreGame(); break;
        case BTN::YINSI: bridge->clickYS(); break;
        case BTN::KEFU: bridge->clickKF(); break;
        case BTN::EXIT: bridge->exit(); break;
        case BTN::LANG: changeLang(); break;
        // REWARD lands here and does nothing: its video is started by clickReward, which Describe
        // publishes as an operation.
        default: break;
    }
}

void ButtonMgr::clickReward() {
    if (auto* bridge = Constant::Require("ButtonMgr.clickReward"))
        bridge->openVideo([] { vuvad::Log::Info(RewardLogLine); });
}

void ButtonMgr::changeLang() { LocalizationManager::ToggleLanguage(); }

void ButtonMgr::Describe(vuvad::TypeBuilder<ButtonMgr>& t) {
    t.Field("name", &ButtonMgr::name)
        .Field("btn", &ButtonMgr::btn)
        .Operation("clickReward", &ButtonMgr::clickReward)
        .Operation("changeLang", &ButtonMgr::changeLang);
}

}  // namespace game::host
