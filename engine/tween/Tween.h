#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace vuvad {

class Engine;
class GameObject;
class Transform;

enum class LoopType { Restart, Yoyo };
// Fast turns each Euler axis the short way round (at most 180 degrees); FastBeyond360 goes
// straight from the current angles to the given ones, so (0, 720, 0) spins twice.
enum class RotateMode { Fast, FastBeyond360 };

// A value handle to a running tween. Every call is safe after the tween finished or was killed:
// setters do nothing and queries answer "not active". Setters return the handle for chaining.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease, float overshootOrFlashes = kDefaultOvershoot) const;
    TweenHandle SetEase(const AnimationCurve& curve) const;
    // Waits this long (in the tween's own clock) before capturing the start value and moving.
    TweenHandle SetDelay(float seconds) const;
    // -1 loops for ever (and never completes). Yoyo plays every second pass backwards.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // true: unscaled time, so the tween runs while the game is paused by a time scale of 0.
    TweenHandle SetUpdate(bool unscaled) const;
    // The tween also stops, silently, when `owner` is destroyed (callbacks that capture it).
    TweenHandle SetLink(Object& owner) const;
    TweenHandle OnComplete(std::function<void()> callback) const;
    // After each step's value was applied.
    TweenHandle OnUpdate(std::function<void()> callback) const;

    // With complete: jumps to the end value and runs the completion callback first (not for
    // endless loops, which just stop).
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;

    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused
    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenSystem;
    TweenHandle(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// The tween library. Each tween belongs to a target object: it stops silently (no completion
// callback) as soon as that object is destroyed, and Tween::Kill(target) stops all of them.
// Start values are read when the tween first steps (after its delay), so a move started right
// after a teleport starts from the new place. Tweens step after LateUpdate, in game time unless
// SetUpdate(true); one created before that point in a frame already advances in that frame.
// Without a TweenSystem (InstallTweens) every call logs an error and returns an inactive handle.
namespace Tween {

TweenHandle Move(Transform& target, Vector3 to, float duration);
TweenHandle LocalMove(Transform& target, Vector3 to, float duration);
// One axis only: the other axes are left to whatever else moves the object.
TweenHandle MoveX(Transform& target, float to, float duration);
TweenHandle MoveY(Transform& target, float to, float duration);
TweenHandle MoveZ(Transform& target, float to, float duration);
TweenHandle LocalMoveX(Transform& target, float to, float duration);
TweenHandle LocalMoveY(Transform& target, float to, float duration);
TweenHandle LocalMoveZ(Transform& target, float to, float duration);
// Local scale.
TweenHandle Scale(Transform& target, Vector3 to, float duration);
TweenHandle Scale(Transform& target, float to, float duration);
// Euler degrees, world or local.
TweenHandle Rotate(Transform& target, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& target, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);

// Generic tweens of a value reached through a getter and a setter. They are only called while
// `target` lives, so they may capture it by reference.
TweenHandle Float(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                  float duration);
TweenHandle Vector2To(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                      float duration);
TweenHandle Vector3To(Object& target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                      float duration);
TweenHandle ColorTo(Object& target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                    float duration);

// Fades: `Fade` tweens an alpha value; `FadeColor` tweens only the alpha of a colour, re-reading
// the colour every step so a concurrent tint is kept. Image and material overloads build on these.
TweenHandle Fade(Object& target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float to,
                 float duration);
TweenHandle FadeColor(Object& target, std::function<Color()> get, std::function<void(Color)> set, float toAlpha,
                      float duration);
// A camera's field of view in degrees.
TweenHandle FieldOfView(Object& camera, std::function<float()> get, std::function<void(float)> set, float to,
                        float duration);

// Stops every tween whose target is exactly `target`; returns how many. With complete, each jumps
// to its end and runs its completion callback first.
int Kill(Object& target, bool complete = false);
// Stops the tweens of the object itself, its transform and every one of its components.
int KillAllOn(GameObject& object, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(Object& target);
int ActiveCount();

}  // namespace Tween

void InstallTweens(Engine& engine);

}  // namespace vuvad
