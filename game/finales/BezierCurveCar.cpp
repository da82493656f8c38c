/*
 * Draws a quadratic curve through a line renderer each frame and can ease the curve's end point to
 * a new place. StartEasing sets a flag, LateUpdate then runs ChangePos until the point arrives,
 * and the curve is sampled from the three transforms afterwards.
 */
#include "game/finales/BezierCurveCar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

namespace GameData::MyScripts {

using namespace vuvad;

Vector3 BezierCurveCar::CurvePoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    // The three weights add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25. The middle point
    // pulls the curve without lying on it, so heights 0, 10, 0 peak at 5.
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

void BezierCurveCar::LateUpdate() {
    // Easing comes before drawing, so the line shows the end point's new place in the same frame.
    if (easing) ChangePos();
    if (position1 && position2 && position3)
        DrawCubicBezierCurve(position1->position(), position2->position(), position3->position());
}

void BezierCurveCar::DrawCubicBezierCurve(Vector3 point0, Vector3 point1, Vector3 point2) {
    if (!lineRenderer) return;
    // A negative count is treated as an empty line; with 0 the loop, and its division by count,
    // never runs.
    const int count = std::max(positionCounts, 0);
    lineRenderer->set_positionCount(count);
    for (int k = 0; k < count; ++k)
        lineRenderer->SetPosition(k, CurvePoint(point0, point1, point2, static_cast<float>(k) / static_cast<float>(count)));
}

void BezierCurveCar::ChangePos() {
    if (!position3) return;
    const float dt = Time::deltaTime();
    // The smoothing time is a number of frames' worth of dt: 10 at dt 0.02 gives 0.2 seconds. The
    // velocity field carries the motion from one step to the next.
    const Vector3 at = Vector3::SmoothDamp(position3->localPosition(), newPos, velocity,
                                           dt * static_cast<float>(smoothTime), static_cast<float>(speed), dt);
    position3->SetLocalPosition(at);
    // Arrived: the per-frame step ends with it.
    if (easing && Vector3::Distance(at, newPos) < 1e-3f) {
        // Snapping removes the last small gap, and zeroing the velocity lets a later easing start
        // from rest.
        position3->SetLocalPosition(newPos);
        velocity = Vector3::zero();
        easing = false;
    }
}

void BezierCurveCar::Describe(TypeBuilder<BezierCurveCar>& t) {
    t.Field("lineRenderer", &BezierCurveCar::lineRenderer)
        .Field("position1", &BezierCurveCar::position1)
        .Field("position2", &BezierCurveCar::position2)
        .Field("position3", &BezierCurveCar::position3)
        .Field("newPos", &BezierCurveCar::newPos)
        .Field("positionCounts", &BezierCurveCar::positionCounts)
        .Range(0, 1000)
        .Field("speed", &BezierCurveCar::speed)
        .Field("smoothTime", &BezierCurveCar::smoothTime)
        .Field("x", &BezierCurveCar::x)
        .Field("easing", &BezierCurveCar::easing)
        .Operation("ChangePos", &BezierCurveCar::ChangePos)
        .Operation("CheckPos", &BezierCurveCar::CheckPos)
        .Operation("StartEasing", &BezierCurveCar::StartEasing);
}

}  // namespace GameData::MyScripts
