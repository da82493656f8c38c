/*
 * Passes the swipe reader's two factors on as steering input, finding the reader through the game
 * manager when none has been assigned.
 */
#include "game/rollingball/BallInputProvider.h"

#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/GamePlayUIManager.h"

namespace RollingBall::MyScripts {

Swerve* BallInputProvider::Inputs() {
    // A failed lookup is not remembered, so the next read tries again.
    if (!_swerveInputs) {
        GamePlayManager* manager = GamePlayManager::Instance();
        if (manager && manager->uiManager) _swerveInputs = vuvad::Ref<Swerve>(manager->uiManager->GetSwerveInputs());
    }
    return _swerveInputs.get();
}

float BallInputProvider::GetHorizontalInput() {
    Swerve* s = Inputs();
    // No reader counts as no steering, which makes BallController choose the lighter drag.
    return s ? s->MoveFactorX() : 0.0f;
}

float BallInputProvider::GetVerticalInput() {
    Swerve* s = Inputs();
    return s ? s->MoveFactorY() : 0.0f;
}

void BallInputProvider::Describe(vuvad::TypeBuilder<BallInputProvider>& t) {
    t.Field("_swerveInputs", &BallInputProvider::_swerveInputs);
}

}  // namespace RollingBall::MyScripts
