#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Button;
}

namespace game::host {

// Button kinds; the values are fixed, 1 is unused.
enum class BTN { REWARD = 0, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7, INSTALL = 8, NATIVEICON = 9 };

// A button that only some distribution channels show, and what it asks the host for.
class ButtonMgr : public vuvad::Behaviour {
public:
    static constexpr const char* AgePicturePrefix = "My/Textrues/";
    static constexpr const char* RewardLogLine = "激励回调成功";

    BTN name = BTN::REWARD;
    vuvad::Ref<vuvad::Button> btn;

    void Awake() override;
    void Start() override;

    // Whether a button of this kind shows for the channel (the reward button also needs offers on).
    static bool ShownFor(BTN kind, const std::string& channel, bool rewardOffers);

    void clickReward();
    void changeLang();

    static void Describe(vuvad::TypeBuilder<ButtonMgr>& t);

private:
    void OnClick();
};
VUVAD_TYPE(ButtonMgr, "ButtonMgr");

}  // namespace game::host

VUVAD_ENUM_NAMES(game::host::BTN, "REWARD", "unused", "MOREGAME", "YINSI", "KEFU", "EXIT", "AGE", "LANG", "INSTALL",
                 "NATIVEICON");
