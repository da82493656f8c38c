#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace GameData::MyScripts {

// An item that a lifter on the course picks up and carries: placed at its local targets inside the
// lifter at once or over a second, then `onPick` runs.
class Pickable : public vuvad::Behaviour {
public:
    vuvad::Vector3 targetPosition;
    vuvad::Vector3 targetRotation;  // Euler degrees
    vuvad::Vector3 targetScale = vuvad::Vector3::one();
    vuvad::ActionList onPick;
    vuvad::Vector3 lifterTargetEulerAngle;
    vuvad::Vector3 lifterTargetScale = vuvad::Vector3::one();

    vuvad::Vector3 GetLifterTargetEulerAngle() const { return lifterTargetEulerAngle; }
    vuvad::Vector3 GetLifterTargetScale() const { return lifterTargetScale; }
    void SetPickablePositionInLifter(bool instantPlacement);

    static void Describe(vuvad::TypeBuilder<Pickable>& t);

private:
    vuvad::Routine PlaceOverTime();
};
VUVAD_TYPE(Pickable, "Pickable");

}  // namespace GameData::MyScripts
