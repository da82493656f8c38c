#pragma once
#include <cstddef>
#include <type_traits>
#include <functional>
#include <optional>

#include "engine/math/Vector3.h"

namespace vuvad {

// Turns (screen x, screen y, distance in front of the camera) into a world point. The render
// layer's camera implements it, so input needs nothing from render.
class ScreenProjector {
public:
    virtual ~ScreenProjector() = default;
    virtual Vector3 ScreenToWorldPoint(Vector3 screenWithDistance) const = 0;

    // Set by the render layer: the main camera, or null when there is none.
    static std::function<const ScreenProjector*()> findMain;
};

// A camera argument: a projector, any callable Vector3(Vector3), or nothing for the main camera.
class ScreenProjection {
public:
    ScreenProjection() = default;
    ScreenProjection(std::nullptr_t) {}
    ScreenProjection(const ScreenProjector* projector) : projector_(projector) {}
    ScreenProjection(const ScreenProjector& projector) : projector_(&projector) {}
    template <class F>
        requires(std::is_invocable_r_v<Vector3, F, Vector3> && !std::is_pointer_v<std::decay_t<F>>)
    ScreenProjection(F fn) : fn_(std::move(fn)) {}

    // Empty when neither this nor the main camera can project.
    std::optional<Vector3> Project(Vector3 screenWithDistance) const;

private:
    const ScreenProjector* projector_ = nullptr;
    std::function<Vector3(Vector3)> fn_;
};

}  // namespace vuvad
