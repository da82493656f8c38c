#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "game/rollingball/IInputProvider.h"

namespace RollingBall::MyScripts {

// Steering from how far the first touch has moved from where it landed.
class TouchInputProvider : public vuvad::Behaviour, public IInputProvider {
public:
    vuvad::Vector2 startTouchPosition, endTouchPosition;
    bool isDragging = false;

    bool IsDragging() const { return isDragging; }
    void Update() override;
    float GetHorizontalInput() override;
    float GetVerticalInput() override;

    static void Describe(vuvad::TypeBuilder<TouchInputProvider>& t);

private:
    bool moving_ = false;  // the first touch has moved since it landed
};
VUVAD_TYPE(TouchInputProvider, "TouchInputProvider");

}  // namespace RollingBall::MyScripts
