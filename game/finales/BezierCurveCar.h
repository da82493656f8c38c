#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace vuvad {
class LineRenderer;
}

namespace GameData::MyScripts {

// A curved guide line through three points (a quadratic Bézier curve), drawn every frame; its end
// point can ease towards a new place, a step a frame once an event has started it.
class BezierCurveCar : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::LineRenderer> lineRenderer;
    vuvad::Ref<vuvad::Transform> position1, position2, position3;
    vuvad::Vector3 pos2Original, pos3Original;
    vuvad::Vector3 newPos;
    int positionCounts = 20;
    int speed = 10;
    int smoothTime = 10;
    vuvad::Vector3 velocity;
    float curveLenght2 = 0, curveLenght3 = 0;
    float x = -90;
    float steeringInput = 0;
    // While set, the end point eases towards `newPos` a step every frame (StartEasing sets it).
    bool easing = false;

    void LateUpdate() override;

    // Lays `positionCounts` points of the curve through p0, p1, p2 on the line, from t = 0 up to
    // but not including t = 1.
    void DrawCubicBezierCurve(vuvad::Vector3 point0, vuvad::Vector3 point1, vuvad::Vector3 point2);
    // Eases the end point's local position towards `newPos`.
    void ChangePos();
    // From now on the end point eases towards `newPos` every frame, until it is there.
    void StartEasing() { easing = true; }
    void CheckPos() {}

    static vuvad::Vector3 CurvePoint(vuvad::Vector3 p0, vuvad::Vector3 p1, vuvad::Vector3 p2, float t);
    static void Describe(vuvad::TypeBuilder<BezierCurveCar>& t);
};
VUVAD_TYPE(BezierCurveCar, "BezierCurveCar");

}  // namespace GameData::MyScripts
