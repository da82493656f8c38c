/*
 * Builds tweens and lets callers adjust them through handles. A facade call wraps a getter and a
 * setter in a ValueDriver, and Make passes that to TweenSystem::Create, which returns the handle.
 * From then on the system drives it: Capture once at the first step, then Apply with an eased
 * fraction per step. Handle methods hold no tween data; they look the tween up in the current
 * system on each call and change its Data, so settings take effect when the system next reads
 * them.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TweenSystem.h"

namespace vuvad {

// ---- handle ----

namespace {
// Runs fn on the tween the handle names, or does nothing if there is no system or the tween is
// gone. The pointer is looked up afresh for each call and not kept.
template <class Fn>
void WithTween(const TweenHandle& h, Fn&& fn) {
    if (TweenSystem* sys = TweenSystem::Current())
        if (TweenSystem::Data* t = sys->Find(h)) fn(*t);
}
}  // namespace

// The curve has to be cleared because ApplyAt prefers a curve over the named ease; otherwise an
// earlier curve would stay in force.
TweenHandle TweenHandle::SetEase(Ease ease, float overshootOrFlashes) const {
    WithTween(*this, [&](TweenSystem::Data& t) {
        t.ease = ease;
        t.overshoot = overshootOrFlashes;
        t.curve.reset();
    });
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    WithTween(*this, [&](TweenSystem::Data& t) { t.curve = curve; });
    return *this;
}

// Ignored once the start value has been captured. Before that, a second call replaces the wait
// that is left rather than adding to it, and a negative wait counts as 0.
TweenHandle TweenHandle::SetDelay(float seconds) const {
    WithTween(*this, [&](TweenSystem::Data& t) {
        if (!t.started) t.delayLeft = seconds > 0 ? seconds : 0;
    });
    return *this;
}

// Normalizes the count for Advance: any negative value becomes -1 for endless, and 0 becomes 1, so
// a finite tween has at least one pass.
TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    WithTween(*this, [&](TweenSystem::Data& t) {
        t.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        t.loopType = type;
    });
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) const {
    WithTween(*this, [&](TweenSystem::Data& t) { t.unscaled = unscaled; });
    return *this;
}

// The flag is kept apart from the reference because an empty reference alone could mean either
// "never linked" or "owner destroyed". There is one link per tween, so a second call replaces the
// first.
TweenHandle TweenHandle::SetLink(Object& owner) const {
    WithTween(*this, [&](TweenSystem::Data& t) {
        t.link = Ref<Object>(&owner);
        t.hasLink = true;
    });
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    WithTween(*this, [&](TweenSystem::Data& t) { t.onComplete = std::move(callback); });
    return *this;
}

// Holds one callback; a later call replaces it. The system runs a copy, so a callback may replace
// itself through this method while it is running.
TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    WithTween(*this, [&](TweenSystem::Data& t) { t.onUpdate = std::move(callback); });
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (TweenSystem* sys = TweenSystem::Current())
        if (TweenSystem::Data* t = sys->Find(*this)) sys->Kill(*t, complete);
}

// A paused tween uses up neither its delay nor its duration. It is still retired when its target
// or link dies, because Advance checks that before the pause.
void TweenHandle::Pause() const {
    WithTween(*this, [](TweenSystem::Data& t) { t.paused = true; });
}

void TweenHandle::Play() const {
    WithTween(*this, [](TweenSystem::Data& t) { t.paused = false; });
}

// Tests the slot, not the target: after the target is destroyed this stays true until the next
// step retires the tween, while Tween::ActiveCount already leaves it out.
bool TweenHandle::IsActive() const {
    TweenSystem* sys = TweenSystem::Current();
    return sys && sys->Find(*this);
}

// A tween still waiting out its delay counts as playing.
bool TweenHandle::IsPlaying() const {
    bool playing = false;
    WithTween(*this, [&](TweenSystem::Data& t) { playing = !t.paused; });
    return playing;
}

// ---- drivers ----

namespace {

// Interpolates any type that has +, - and multiplication by a float. The optional adjust function
// may rewrite the end value once the start is known, which is why it runs in Capture and not in
// the constructor.
template <class V>
class ValueDriver final : public TweenSystem::Driver {
public:
    using Adjust = void (*)(const V& start, V& end);
    ValueDriver(std::function<V()> get, std::function<void(V)> set, V to, Adjust adjust = nullptr)
        : get_(std::move(get)), set_(std::move(set)), end_(to), adjust_(adjust) {}
    void Capture() override {
        start_ = get_();
        if (adjust_) adjust_(start_, end_);
    }
    // Computed from the stored start, so whatever else wrote the value since the last step is
    // overwritten. The fraction may leave 0..1: from 2 to 10, an eased 1.1 gives 10.8.
    void Apply(float eased) override { set_(start_ + (end_ - start_) * eased); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V start_{};
    V end_;
    Adjust adjust_;
};

// Each axis turns by the short way round.
void ShortestEuler(const Vector3& start, Vector3& end) {
    // From 350 to 10 the difference is 20, so the end becomes 370 and Apply turns forward by 20
    // degrees instead of back by 340.
    end.x = start.x + Mathf::DeltaAngle(start.x, end.x);
    end.y = start.y + Mathf::DeltaAngle(start.y, end.y);
    end.z = start.z + Mathf::DeltaAngle(start.z, end.z);
}

// Callers name V explicitly, since it can't be deduced from a lambda passed as a std::function.
template <class V>
TweenHandle Make(Object& target, std::function<V()> get, std::function<void(V)> set, V to, float duration,
                 typename ValueDriver<V>::Adjust adjust = nullptr) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) {
        Log::Error("Tween: no tween system is installed (InstallTweens); '" + target.name() + "' does not move");
        return {};
    }
    return sys->Create(target, duration, std::make_unique<ValueDriver<V>>(std::move(get), std::move(set), to, adjust));
}

// One axis of a position, world or local.
TweenHandle Axis(Transform& t, int axis, bool local, float to, float duration) {
    Transform* p = &t;
    auto get = [p, axis, local] { return (local ? p->localPosition() : p->position())[axis]; };
    auto set = [p, axis, local](float v) {
        // Reads the whole position again at each step and replaces one component, so a MoveX and a
        // MoveY can run on the same transform together.
        Vector3 pos = local ? p->localPosition() : p->position();
        pos[axis] = v;
        if (local) p->SetLocalPosition(pos);
        else p->SetPosition(pos);
    };
    return Make<float>(t, get, set, to, duration);
}

}  // namespace

// ---- facade ----

namespace Tween {

// The lambdas keep a plain pointer to the transform. This relies on the system checking that the
// target is alive before it steps or completes a tween.
TweenHandle Move(Transform& target, Vector3 to, float duration) {
    Transform* p = &target;
    return Make<Vector3>(
        target, [p] { return p->position(); }, [p](Vector3 v) { p->SetPosition(v); }, to, duration);
}

TweenHandle LocalMove(Transform& target, Vector3 to, float duration) {
    Transform* p = &target;
    return Make<Vector3>(
        target, [p] { return p->localPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, to, duration);
}

TweenHandle MoveX(Transform& target, float to, float duration) { return Axis(target, 0, false, to, duration); }
TweenHandle MoveY(Transform& target, float to, float duration) { return Axis(target, 1, false, to, duration); }
TweenHandle MoveZ(Transform& target, float to, float duration) { return Axis(target, 2, false, to, duration); }
TweenHandle LocalMoveX(Transform& target, float to, float duration) { return Axis(target, 0, true, to, duration); }
TweenHandle LocalMoveY(Transform& target, float to, float duration) { return Axis(target, 1, true, to, duration); }
TweenHandle LocalMoveZ(Transform& target, float to, float duration) { return Axis(target, 2, true, to, duration); }

TweenHandle Scale(Transform& target, Vector3 to, float duration) {
    Transform* p = &target;
    return Make<Vector3>(
        target, [p] { return p->localScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, to, duration);
}

// Each axis runs from its own start, so a scale of (1, 2, 1) tweened to 3 ends uniform at (3, 3,
// 3).
TweenHandle Scale(Transform& target, float to, float duration) { return Scale(target, Vector3(to, to, to), duration); }

// In FastBeyond360 no adjust function is passed, so the end stays as given: from 0 to 720, an
// eased 0.75 sets 540.
TweenHandle Rotate(Transform& target, Vector3 euler, float duration, RotateMode mode) {
    Transform* p = &target;
    return Make<Vector3>(
        target, [p] { return p->eulerAngles(); }, [p](Vector3 v) { p->SetEulerAngles(v); }, euler, duration,
        mode == RotateMode::Fast ? &ShortestEuler : nullptr);
}

TweenHandle LocalRotate(Transform& target, Vector3 euler, float duration, RotateMode mode) {
    Transform* p = &target;
    return Make<Vector3>(
        target, [p] { return p->localEulerAngles(); }, [p](Vector3 v) { p->SetLocalEulerAngles(v); }, euler,
        duration, mode == RotateMode::Fast ? &ShortestEuler : nullptr);
}

TweenHandle Float(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                  float duration) {
    return Make<float>(target, std::move(get), std::move(set), to, duration);
}

TweenHandle Vector2To(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
                      float duration) {
    return Make<Vector2>(target, std::move(get), std::move(set), to, duration);
}

TweenHandle Vector3To(Object& target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                      float duration) {
    return Make<Vector3>(target, std::move(get), std::move(set), to, duration);
}

TweenHandle ColorTo(Object& target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                    float duration) {
    return Make<Color>(target, std::move(get), std::move(set), to, duration);
}

TweenHandle Fade(Object& target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float to,
                 float duration) {
    return Make<float>(target, std::move(getAlpha), std::move(setAlpha), to, duration);
}

TweenHandle FadeColor(Object& target, std::function<Color()> get, std::function<void(Color)> set, float toAlpha,
                      float duration) {
    // Both lambdas need the getter, so it is copied into each and must not be moved from here.
    auto getAlpha = [get] { return get().a; };
    auto setAlpha = [get, set](float a) {
        Color c = get();
        c.a = a;
        set(c);
    };
    return Make<float>(target, getAlpha, setAlpha, toAlpha, duration);
}

TweenHandle FieldOfView(Object& camera, std::function<float()> get, std::function<void(float)> set, float to,
                        float duration) {
    return Make<float>(camera, std::move(get), std::move(set), to, duration);
}

int Kill(Object& target, bool complete) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return 0;
    ObjectHandle h = target.handle();
    return sys->KillWhere([h](ObjectHandle t) { return t == h; }, complete);
}

// Matches all handles in a single KillWhere, which picks its tweens before any completion callback
// runs. Separate kills per component could also stop tweens that such a callback had just started.
int KillAllOn(GameObject& object, bool complete) {
    TweenSystem* sys = TweenSystem::Current();
    if (!sys) return 0;
    std::vector<ObjectHandle> handles{object.handle()};
    for (auto& c : object.components()) handles.push_back(c->handle());
    return sys->KillWhere(
        [&handles](ObjectHandle t) { return std::find(handles.begin(), handles.end(), t) != handles.end(); },
        complete);
}

int KillAll(bool complete) {
    TweenSystem* sys = TweenSystem::Current();
    return sys ? sys->KillWhere([](ObjectHandle) { return true; }, complete) : 0;
}

// Paused and delayed tweens count too.
bool IsTweening(Object& target) {
    TweenSystem* sys = TweenSystem::Current();
    return sys && sys->CountOf(target.handle()) > 0;
}

int ActiveCount() {
    TweenSystem* sys = TweenSystem::Current();
    return sys ? sys->ActiveCount() : 0;
}

}  // namespace Tween

// Calling it again for the same engine does nothing, which matters because the TweenSystem
// constructor asserts that no other one exists.
void InstallTweens(Engine& engine) {
    if (!engine.GetSystem<TweenSystem>()) engine.AddSystem<TweenSystem>();
}

}  // namespace vuvad
