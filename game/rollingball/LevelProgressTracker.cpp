/*
 * Measures how far the ball has come along a chain of path points, shows it on a slider, and finds
 * the revive point nearest to a given position. Start has to run first: it takes the ball from the
 * GamePlayManager and sums the path length that ProgressAt divides by. Update then passes the
 * ball's position through ProgressAt to the slider. GetClosestTransform works from revivePoints
 * alone and does not depend on Start.
 */
#include "game/rollingball/LevelProgressTracker.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "game/rollingball/BallController.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/host/LocalizationText.h"

namespace RollingBall::MyScripts {

using vuvad::Vector3;

namespace {

// Projects p onto the line through a and b and clamps the factor to 0..1, so the result stays on
// the segment. With a = (0,0,0), b = (10,0,0) and p = (4,3,0) the factor is 40 / 100 = 0.4 and the
// result (4,0,0).
Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    // Two points in the same place would divide by zero below; such a segment is just the point a.
    if (len2 <= 0.0f) return a;
    return a + ab * vuvad::Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
}

}  // namespace

void LevelProgressTracker::Start() {
    if (GamePlayManager* manager = GamePlayManager::Instance())
        if (manager->ball) _ball = vuvad::Ref<vuvad::Transform>(&manager->ball->transform());
    if (levelNoText)
        game::host::LocalizationText::Show(*levelNoText, "LevelCaption", std::to_string(PlayerPrefsHandler::GetLevelCounter()),
                                          std::string(LevelString) + "{}");
    _totalPathDistance = 0;
    // A pair with an empty reference adds no length. ProgressAt skips the same pairs, so its
    // remaining length and this total cover the same segments.
    for (std::size_t i = 1; i < pathPoints.size(); ++i)
        if (pathPoints[i - 1] && pathPoints[i])
            _totalPathDistance += Vector3::Distance(pathPoints[i - 1]->position(), pathPoints[i]->position());
    if (progressSlider) progressSlider->SetRange(0.0f, 1.0f);
    if (_totalPathDistance <= 0.0f)
        vuvad::Log::Error("LevelProgressTracker on '" + gameObject().name() +
                          "': the path has no length; the progress bar stays empty");
}

// Finds the path's nearest point to p, then subtracts the share of the path still ahead of it from
// 1. With points at 0, 10 and 30 on a straight line and p beside 15, the remaining length is 15 of
// 30, which gives 0.5.
float LevelProgressTracker::ProgressAt(Vector3 p) const {
    if (_totalPathDistance <= 0.0f || pathPoints.size() < 2) return 0.0f;
    // Holds the index of the best segment's end point. An end point is never at index 0, so 0
    // doubles as "no usable segment".
    std::size_t best = 0;
    Vector3 bestPoint;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 1; i < pathPoints.size(); ++i) {
        if (!pathPoints[i - 1] || !pathPoints[i]) continue;
        const Vector3 c = ClosestOnSegment(pathPoints[i - 1]->position(), pathPoints[i]->position(), p);
        const float d = Vector3::Distance(c, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            bestPoint = c;
        }
    }
    if (best == 0) return 0.0f;
    float remaining = Vector3::Distance(bestPoint, pathPoints[best]->position());
    for (std::size_t i = best + 1; i < pathPoints.size(); ++i)
        if (pathPoints[i - 1] && pathPoints[i])
            remaining += Vector3::Distance(pathPoints[i - 1]->position(), pathPoints[i]->position());
    // Distances come from the points' present positions but the total from Start, so the clamp
    // keeps the result in range if points have moved since, and also absorbs rounding.
    return vuvad::Mathf::Clamp01(1.0f - remaining / _totalPathDistance);
}

void LevelProgressTracker::Update() {
    if (!_ball || !progressSlider) return;
    progressSlider->SetValue(ProgressAt(_ball->position()));
}

vuvad::Transform* LevelProgressTracker::GetClosestTransform(Vector3 position) const {
    vuvad::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& point : revivePoints) {
        if (!point) continue;
        const float d = Vector3::Distance(point->position(), position);
        if (d < bestDistance) {
            bestDistance = d;
            best = point.get();
        }
    }
    // The flag is mutable so that this const method can log the problem once instead of on each
    // call. Callers must still handle the null.
    if (!best && !warned_) {
        warned_ = true;
        vuvad::Log::Error("LevelProgressTracker on '" + gameObject().name() + "': the course has no revive points");
    }
    return best;
}

void LevelProgressTracker::Describe(vuvad::TypeBuilder<LevelProgressTracker>& t) {
    t.Field("pathPoints", &LevelProgressTracker::pathPoints)
        .Field("revivePoints", &LevelProgressTracker::revivePoints)
        .Field("progressSlider", &LevelProgressTracker::progressSlider)
        .Field("levelNoText", &LevelProgressTracker::levelNoText);
}

}  // namespace RollingBall::MyScripts
