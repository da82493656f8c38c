#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace vuvad {

// A strip through a list of points, its width and colour running from start to end.
class LineRenderer final : public Renderer {
public:
    bool useWorldSpace = true;  // false: the points are in the object's own space
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void set_positionCount(int count);
    // An index outside 0..positionCount-1 is logged and ignored (reads zero).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }
    // Point `index` in world space, whatever useWorldSpace says.
    Vector3 GetWorldPosition(int index) const;

    static void Describe(TypeBuilder<LineRenderer>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;

private:
    bool CheckIndex(int index, const char* what) const;
    std::vector<Vector3> positions_;
};
VUVAD_TYPE(LineRenderer, "LineRenderer");

// The path an object left over the last `time` seconds, recorded by the render system after the
// late updates: a new point whenever the object moved minVertexDistance from the last one. The
// front end draws the points, oldest first, then the object's current position while emitting.
class TrailRenderer final : public Renderer {
public:
    struct Point {
        Vector3 position;
        float time;  // game time it was recorded
    };

    float time = 5.0f;
    float minVertexDistance = 0.1f;
    float startWidth = 1.0f;  // at the object
    float endWidth = 1.0f;    // at the oldest point
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool emitting = true;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    const std::vector<Point>& points() const { return points_; }

    // Drops points older than `time` and records the object's position; the render system calls it.
    void Record(float now);

    static void Describe(TypeBuilder<TrailRenderer>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;

private:
    std::vector<Point> points_;
};
VUVAD_TYPE(TrailRenderer, "TrailRenderer");

}  // namespace vuvad
