/*
 * Declares the input source that BallController finds through IInputProvider, so it must sit on
 * the same object as that controller.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/rollingball/IInputProvider.h"
#include "game/rollingball/Swerve.h"

namespace RollingBall::MyScripts {

// Steering from the HUD's swipe reader.
class BallInputProvider : public vuvad::Behaviour, public IInputProvider {
public:
    // May be assigned through Describe's field; otherwise Inputs fills it on first use.
    vuvad::Ref<Swerve> _swerveInputs;

    float GetHorizontalInput() override;
    float GetVerticalInput() override;

    static void Describe(vuvad::TypeBuilder<BallInputProvider>& t);

private:
    Swerve* Inputs();
};
VUVAD_TYPE(BallInputProvider, "BallInputProvider");

}  // namespace RollingBall::MyScripts
