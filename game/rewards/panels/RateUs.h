#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game::rewards {

// The rate-us prompt of merge mode: offered on the level-end screen every fifth level until the
// player rates it highly (stored once as "RateUs").
class RateUsInvoker : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::GameObject> rateUsPanel;

    void OnEnable() override;
    // Whether the prompt is due with this many completed levels.
    static bool Due(int levelsCounter);

    static void Describe(vuvad::TypeBuilder<RateUsInvoker>& t);
};
VUVAD_TYPE(RateUsInvoker, "RateUsInvoker");

// The star panel: a rating of four or five stars asks for a store review and ends the prompts.
class RateUsHandler : public vuvad::Behaviour {
public:
    static constexpr const char* RateUsKey = "RateUs";
    static constexpr float HighRating = 0.8f;
    static constexpr float CloseDelay = 1.0f;

    vuvad::Ref<vuvad::GameObject> Hand;
    std::vector<vuvad::Ref<vuvad::GameObject>> AllStars;
    vuvad::Ref<vuvad::GameObject> reviewManager;

    void FillImage(float fillAmount);
    void ClosePanel();
    // The panel goes without a sound: the star already clicked.
    void HidePanel();

    static void Describe(vuvad::TypeBuilder<RateUsHandler>& t);
};
VUVAD_TYPE(RateUsHandler, "RateUsHandler");

// Asks for the store review when its object is switched on: the store page of the game opens.
class ReviewManger : public vuvad::Behaviour {
public:
    void Start() override;

    static void Describe(vuvad::TypeBuilder<ReviewManger>&) {}

private:
    vuvad::Routine RequestReview();
};
VUVAD_TYPE(ReviewManger, "ReviewManger");

}  // namespace game::rewards
