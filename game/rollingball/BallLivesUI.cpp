/*
 * Keeps two icon lists in step by index, one for lives left and one for crosses: Die swaps a
 * single pair and Refill resets them all.
 */
#include "game/rollingball/BallLivesUI.h"

#include "engine/core/Transform.h"

namespace RollingBall::MyScripts {

namespace {
// Skips missing entries, so the cross list may be shorter than the ball list.
void Show(const std::vector<vuvad::Ref<vuvad::GameObject>>& icons, std::size_t i, bool shown) {
    if (i < icons.size() && icons[i]) icons[i]->SetActive(shown);
}
}  // namespace

void BallLivesUI::Die(int index) {
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    if (index < 0 || static_cast<std::size_t>(index) >= balls.size()) return;
    Show(balls, static_cast<std::size_t>(index), false);
    Show(crossImages, static_cast<std::size_t>(index), true);
}

void BallLivesUI::Refill() {
    for (std::size_t i = 0; i < balls.size(); ++i) Show(balls, i, true);
    for (std::size_t i = 0; i < crossImages.size(); ++i) Show(crossImages, i, false);
    // The icons share a parent row, which is switched on too because an inactive parent would keep
    // them hidden.
    if (!balls.empty() && balls.front())
        if (vuvad::Transform* row = balls.front()->transform().parent()) row->gameObject().SetActive(true);
}

void BallLivesUI::Describe(vuvad::TypeBuilder<BallLivesUI>& t) {
    t.Field("balls", &BallLivesUI::balls)
        .Field("crossImages", &BallLivesUI::crossImages)
        .Operation("Die", &BallLivesUI::Die)
        .Operation("Refill", &BallLivesUI::Refill);
}

}  // namespace RollingBall::MyScripts
