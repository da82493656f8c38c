#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game::rewards {

// One card of the end-of-level card panel: face down with a question mark, turned over to show
// its reward. Once another card has been turned it is locked and needs a rewarded video.
class Card : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Image> rewardIcon;
    vuvad::Ref<vuvad::Image> questionIcon;
    vuvad::Ref<vuvad::Image> cardImage;
    vuvad::Ref<vuvad::Image> rewardedAdBg;
    vuvad::SpriteRef cardOpen;
    vuvad::Ref<vuvad::GameObject> explosion;
    vuvad::SpriteRef cashIcon;
    int vehicleIndex = 0;
    int index = 0;
    std::string rewardType;
    bool isLocked = false;
    bool isClicked = false;
    // Coins a turned card adds to the level's reward, and the label on its reward icon.
    int coinBonus = 100;
    vuvad::Ref<vuvad::Text> bonusText;

    void Start() override { isLocked = false; }

    void SetReward();
    void StartShaking();
    void StopShaking();
    void BlastEffect();
    void ShowRewardedAdPopup();
    void SetIsClicked(bool value) { isClicked = value; }
    bool IsClicked() const { return isClicked; }
    void SetIsLocked(bool value) { isLocked = value; }
    bool IsLocked() const { return isLocked; }
    void SetCardReward(int categoryIndex, int i, const std::string& type);
    void SetCoinBonus(int coins);

    static void Describe(vuvad::TypeBuilder<Card>& t);
};
VUVAD_TYPE(Card, "Card");

}  // namespace game::rewards
