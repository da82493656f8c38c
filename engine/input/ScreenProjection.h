#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vuvad {

// Anything that turns (screen x, screen y, distance in front) into a world point, such as the
// render layer's Camera. Input needs nothing else from render, so render may depend on input.
template <class C>
concept ProjectsScreenPoints = requires(const C& c, Vector3 v) {
    { c.ScreenToWorldPoint(v) } -> std::convertible_to<Vector3>;
};

// A camera argument: a camera pointer or Ref, any callable Vector3(Vector3), or nothing. With
// nothing, or a camera that is null or destroyed, the main camera projects.
class ScreenProjection {
public:
    using Projector = std::function<std::optional<Vector3>(Vector3)>;

    ScreenProjection() = default;
    ScreenProjection(std::nullptr_t) {}
    template <ProjectsScreenPoints C>
    ScreenProjection(const C* camera) {
        if (camera) fn_ = [camera](Vector3 s) -> std::optional<Vector3> { return camera->ScreenToWorldPoint(s); };
    }
    template <ProjectsScreenPoints C>
    ScreenProjection(const C& camera) : ScreenProjection(&camera) {}
    template <ProjectsScreenPoints C>
    ScreenProjection(Ref<C> camera) {
        fn_ = [camera](Vector3 s) -> std::optional<Vector3> {
            if (const C* c = camera.get()) return c->ScreenToWorldPoint(s);
            return std::nullopt;
        };
    }
    template <class F>
        requires(std::is_invocable_r_v<Vector3, F, Vector3> && !std::is_pointer_v<std::decay_t<F>>)
    ScreenProjection(F fn) {
        fn_ = [fn = std::move(fn)](Vector3 s) -> std::optional<Vector3> { return fn(s); };
    }

    // Empty when neither this nor the main camera can project.
    std::optional<Vector3> Project(Vector3 screenWithDistance) const;

    // Set by whoever owns cameras (the render layer or the game's set-up): projects with the
    // main camera, or gives nothing when there is none.
    static Projector mainCamera;

private:
    Projector fn_;
};

}  // namespace vuvad
