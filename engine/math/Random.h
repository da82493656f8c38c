#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace vuvad {

// Seedable xorshift128 generator: the same seed gives the same sequence on every run and
// platform. Instances serve code that wants its own stream; the statics use one
// process-wide instance (seed 0 until InitState is called), for the main thread only.
class Random {
public:
    struct State {
        std::uint32_t x, y, z, w;
        friend constexpr bool operator==(const State&, const State&) = default;
    };

    explicit Random(int seed = 0) { Reset(seed); }

    void Reset(int seed);
    State GetState() const { return state_; }
    void SetState(State s);

    std::uint32_t NextUInt();
    // [min, max); min when max <= min.
    int NextInt(int min, int max);
    // [min, max] with both ends reachable; the bounds may come in either order.
    float NextFloat(float min, float max);
    // [0, 1] with both ends reachable.
    float NextValue();
    Vector3 NextInsideUnitSphere();
    Vector3 NextOnUnitSphere();
    Vector2 NextInsideUnitCircle();
    // Uniformly distributed over all rotations.
    Quaternion NextRotation();

    // The process-wide generator.
    static Random& Default();
    static void InitState(int seed) { Default().Reset(seed); }
    static State state() { return Default().GetState(); }
    static void state(State s) { Default().SetState(s); }
    static int Range(int min, int max) { return Default().NextInt(min, max); }
    static float Range(float min, float max) { return Default().NextFloat(min, max); }
    static float value() { return Default().NextValue(); }
    static Vector3 insideUnitSphere() { return Default().NextInsideUnitSphere(); }
    static Vector3 onUnitSphere() { return Default().NextOnUnitSphere(); }
    static Vector2 insideUnitCircle() { return Default().NextInsideUnitCircle(); }
    static Quaternion rotation() { return Default().NextRotation(); }

private:
    State state_{};
};

}  // namespace vuvad
