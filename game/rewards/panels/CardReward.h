#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game::rewards {

class Card;

// The end-of-level card panel: the first card picked turns over for free, then every other card
// is locked and turns over after a rewarded video. A turned card adds its coins to the level's
// reward, which the wheel after it pays out.
class CardReward : public vuvad::Behaviour {
public:
    static constexpr float FlipSeconds = 2.0f;

    std::vector<vuvad::Ref<Card>> cards;
    vuvad::Ref<vuvad::GameObject> nextButton;
    std::vector<std::string> rewardIndex;
    int clickedButtonIndex = -1;

    void OnEnable() override;
    void OnDisable() override;

    void OnCardButtonClick(int i);
    void Reward();
    void DisableItween();

    // A card is turning over right now.
    bool flipping() const { return flipping_ > 0; }

    static void Describe(vuvad::TypeBuilder<CardReward>& t);

private:
    Card* CardAt(int i, const char* caller) const;
    vuvad::Routine FlipTheCard(vuvad::Ref<Card> card);
    void DealBonuses();

    int flipping_ = 0;
};
VUVAD_TYPE(CardReward, "CardReward");

}  // namespace game::rewards
