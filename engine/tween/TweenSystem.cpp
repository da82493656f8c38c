/*
 * Stores tweens in reusable slots and advances them once per frame. AfterLateUpdate passes each
 * due tween to Advance, which uses up delay and time, then either applies a value through ApplyAt
 * or ends the tween through Finish. Tweens end in Retire, which only marks the slot; it can be
 * reused after the next step's loop. Setters and callbacks may create or kill tweens in the middle
 * of a step, and the slot handling is built around that.
 */
#include "engine/tween/TweenSystem.h"

#include <cassert>

#include "engine/core/Time.h"

namespace vuvad {
namespace {
TweenSystem* gCurrent = nullptr;
// Serials are unique across slots and engines, so a handle kept from an earlier tween (or an
// earlier engine, in tests) never names a newer tween.
std::uint32_t gSerial = 0;
// An endless loop over a tiny duration must not spin through millions of passes in one frame.
constexpr int kMaxPassesPerStep = 1000;
}  // namespace

TweenSystem::TweenSystem() {
    assert(!gCurrent && "one TweenSystem at a time");
    gCurrent = this;
}

// The check keeps a system that is no longer current from clearing the pointer to another one.
TweenSystem::~TweenSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

TweenSystem* TweenSystem::Current() { return gCurrent; }

TweenHandle TweenSystem::Create(Object& target, float duration, std::unique_ptr<Driver> driver) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<Data>());
    }
    Data& t = *slots_[index];
    // Serials start at 1, so a default handle with generation 0 does not match the first tween in
    // slot 0.
    std::uint32_t generation = ++gSerial;
    t = Data{};
    t.slot = index;
    t.generation = generation;
    t.live = true;
    t.target = Ref<Object>(&target);
    t.driver = std::move(driver);
    t.duration = duration > 0 ? duration : 0;
    // The step running now (if any) already holds stepIndex_, so this joins from the next one.
    t.firstStep = stepIndex_ + 1;
    return TweenHandle(index, generation);
}

TweenSystem::Data* TweenSystem::Find(const TweenHandle& handle) {
    if (handle.slot_ >= slots_.size()) return nullptr;
    Data* t = slots_[handle.slot_].get();
    return t->live && t->generation == handle.generation_ ? t : nullptr;
}

bool TweenSystem::TargetAlive(const Data& t) const {
    return t.target.get() != nullptr && (!t.hasLink || t.link.get() != nullptr);
}

void TweenSystem::AfterLateUpdate(float dt) {
    const std::uint64_t step = ++stepIndex_;
    const float unscaled = Time::unscaledDeltaTime();
    // Slots appended by callbacks during the loop are left for the next step. The references stay
    // valid while slots_ grows because each Data is allocated separately.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Data& t = *slots_[i];
        if (!t.live || t.firstStep > step) continue;
        Advance(t, t.unscaled ? unscaled : dt);
    }
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
}

void TweenSystem::Advance(Data& t, float dt) {
    if (!TargetAlive(t)) return Retire(t);
    if (t.paused) return;
    if (t.delayLeft > 0) {
        if (dt < t.delayLeft) {
            t.delayLeft -= dt;
            return;
        }
        // The rest of the frame goes into the movement: a delay of 0.3 and a dt of 0.5 leave 0.2.
        dt -= t.delayLeft;
        t.delayLeft = 0;
    }
    if (!t.started) {
        t.started = true;
        t.driver->Capture();
    }
    t.elapsed += dt;
    // A zero duration finishes at once, even with endless loops, and so never reaches the division
    // below.
    bool done = t.duration <= 0;
    // With duration 0.5, 3 loops and elapsed 1.2, two passes are taken off and the third stands at
    // 0.2 / 0.5 = 0.4. At the pass limit the time left over is dropped.
    for (int passes = 0; !done && t.elapsed >= t.duration; ++passes) {
        if (t.loops >= 0 && t.completedLoops + 1 >= t.loops) {
            done = true;
        } else if (passes == kMaxPassesPerStep) {
            t.elapsed = 0;
        } else {
            t.elapsed -= t.duration;
            t.completedLoops++;
        }
    }
    if (done) return Finish(t);
    ApplyAt(t, t.elapsed / t.duration, t.loopType == LoopType::Yoyo && t.completedLoops % 2 == 1);
    if (t.live && t.onUpdate) {
        auto callback = t.onUpdate;  // the callback may kill this tween
        callback();
    }
}

// Backwards mirrors the time before easing: InQuad at fraction 0.25 gives 0.75 * 0.75 = 0.5625.
void TweenSystem::ApplyAt(Data& t, float fraction, bool backwards) {
    float u = backwards ? 1.0f - fraction : fraction;
    float eased = t.curve ? EvaluateEase(*t.curve, u) : EvaluateEase(t.ease, u, t.overshoot);
    t.driver->Apply(eased);
}

void TweenSystem::Finish(Data& t) {
    t.finishing = true;
    // A Yoyo with 2 loops has last pass 1, which runs backwards, so it ends on the start value.
    int lastPass = t.loops < 0 ? t.completedLoops : t.loops - 1;
    ApplyAt(t, 1.0f, t.loopType == LoopType::Yoyo && lastPass % 2 == 1);
    if (!t.live) return;
    if (t.onUpdate) {
        auto callback = t.onUpdate;
        callback();
        if (!t.live) return;
    }
    // Moved out and retired first, so the callback sees its own tween as inactive.
    auto onComplete = std::move(t.onComplete);
    Retire(t);
    if (onComplete) onComplete();
}

void TweenSystem::Kill(Data& t, bool complete) {
    if (!t.live) return;
    if (t.finishing) {
        // Called from the tween's own last update: a plain kill still cancels the completion.
        if (!complete) t.onComplete = nullptr;
        return;
    }
    if (complete && t.loops >= 0 && TargetAlive(t)) {
        // A tween killed during its delay has no start value yet, and the driver needs one to
        // apply the end.
        if (!t.started) {
            t.started = true;
            t.driver->Capture();
        }
        t.completedLoops = t.loops - 1;
        Finish(t);
        return;
    }
    Retire(t);
}

// The live check keeps a slot from entering retired_ twice, which would later give it to two
// tweens.
void TweenSystem::Retire(Data& t) {
    if (!t.live) return;
    t.live = false;
    retired_.push_back(t.slot);
}

int TweenSystem::KillWhere(const std::function<bool(ObjectHandle)>& match, bool complete) {
    // Collected first: completion callbacks may start new tweens on the same target, and those
    // must survive.
    std::vector<TweenHandle> doomed;
    for (auto& t : slots_)
        if (t->live && match(t->target.handle())) doomed.push_back(TweenHandle(t->slot, t->generation));
    int killed = 0;
    // Looked up again because an earlier callback may have ended this one; then it isn't counted.
    for (const TweenHandle& h : doomed)
        if (Data* t = Find(h)) {
            Kill(*t, complete);
            killed++;
        }
    return killed;
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    for (auto& t : slots_)
        if (t->live && TargetAlive(*t)) n++;
    return n;
}

int TweenSystem::CountOf(ObjectHandle target) const {
    int n = 0;
    for (auto& t : slots_)
        if (t->live && t->target.handle() == target && TargetAlive(*t)) n++;
    return n;
}

}  // namespace vuvad
