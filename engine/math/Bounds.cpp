/*
 * Finds where a ray meets a box by cutting the ray against the three pairs of faces in turn and
 * keeping the span of distances inside all of them.
 */
#include "engine/math/Bounds.h"

#include <utility>

namespace vuvad {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    const Vector3 lo = min(), hi = max();
    float tNear = -kInfinity, tFar = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        if (d == 0.0f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tNear = Mathf::Max(tNear, t0);
        tFar = Mathf::Min(tFar, t1);
        if (tNear > tFar || tFar < 0.0f) return false;
    }
    // A negative tNear means the ray starts inside the box.
    distance = Mathf::Max(tNear, 0.0f);
    return true;
}

}  // namespace vuvad
