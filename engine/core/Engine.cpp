/*
 * Runs the game loop and holds the objects, systems, routines and delayed calls that take part in
 * it. RunFrame advances the clock, then goes through starts, fixed steps, Update, routines,
 * delayed calls, LateUpdate, rendering and end-of-frame routines, and finishes with destruction
 * and a pending scene load. Callbacks may create, stop or destroy things midway, so much of the
 * code flags first and removes later, rechecks its references and loops by index. A component gets
 * its frame callbacks only while started, enabled and not marked for destruction, a state Relist
 * mirrors into the update lists.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace vuvad {
namespace {
Engine* gEngine = nullptr;
}

Engine::Engine() : scenes_(std::make_unique<SceneManager>()) {
    assert(!gEngine && "only one Engine at a time");
    gEngine = this;
}

// Objects go first, persistent ones included, while the systems and gEngine still exist, because
// disabling a component notifies the systems and its callbacks may ask for the engine.
Engine::~Engine() {
    DestroyAllNow(true);
    systems_.clear();
    gEngine = nullptr;
}

Engine& Engine::Instance() {
    assert(gEngine && "no Engine exists");
    return *gEngine;
}

bool Engine::Exists() { return gEngine != nullptr; }

// Takes ownership of the raw pointer; the object is freed when a sweep erases its entry.
void Engine::Register(GameObject* object) { objects_.emplace_back(object); }

// Serials rise in order of registration and are the keys under which the update lists hold
// components.
void Engine::RegisterComponent(Component* component) { component->serial_ = nextSerial_++; }

// The flag keeps a component from being queued twice; RunStarts clears it when it takes the
// component up.
void Engine::QueueStart(Component& component) {
    if (component.startQueued_ || component.started_) return;
    component.startQueued_ = true;
    startQueue_.emplace_back(&component);
}

void Engine::NotifyEffectiveEnabled(Component& component, bool enabled) {
    component.OnEffectiveEnabledChanged(enabled);
    for (auto& [type, sys] : systems_) sys->OnComponentEffectiveEnabled(component, enabled);
}

// The flag changes before the callbacks run, so a callback that asks for the same state again
// returns at the first test.
void Engine::SetEffectiveEnabled(Component& c, bool enabled) {
    if (c.effectiveEnabled_ == enabled) return;
    c.effectiveEnabled_ = enabled;
    if (enabled) c.OnEnable();
    else c.OnDisable();
    NotifyEffectiveEnabled(c, enabled);
    if (enabled && !c.started_) QueueStart(c);
    Relist(c);
}

// Brings the update lists in line with the component's state. listed_ remembers which hook bits
// are in a list, so only lists that differ are touched: going from FixedUpdate and Update to 0
// removes the component from those two. Call it after changing started_, effectiveEnabled_ or
// pendingDestroy_, or the lists go stale.
void Engine::Relist(Component& c) {
    const bool want = c.started_ && c.effectiveEnabled_ && !c.pendingDestroy_;
    const std::uint8_t wanted = want ? c.frameHooks_ : 0;
    if (wanted == c.listed_) return;
    auto apply = [&](std::uint8_t hook, UpdateList& list) {
        if ((wanted & hook) == (c.listed_ & hook)) return;
        if (wanted & hook) list.Insert(&c, c.serial_);
        else list.Remove(c.serial_);
    };
    apply(FrameHook::FixedUpdate, fixedUpdates_);
    apply(FrameHook::Update, updates_);
    apply(FrameHook::LateUpdate, lateUpdates_);
    c.listed_ = wanted;
}

std::size_t Engine::UpdatingCount(std::uint8_t frameHook) const {
    switch (frameHook) {
        case FrameHook::FixedUpdate: return fixedUpdates_.size();
        case FrameHook::Update: return updates_.size();
        case FrameHook::LateUpdate: return lateUpdates_.size();
        default: return 0;
    }
}

// Suspensions nest; each needs its own ResumeAwake, and only the one that brings the count to zero
// activates its roots.
void Engine::SuspendAwake() { awakeSuspend_++; }

void Engine::ResumeAwake(const std::vector<GameObject*>& roots) {
    if (awakeSuspend_ > 0) awakeSuspend_--;
    if (awakeSuspend_ > 0) return;
    // Depth first, parents before children, as the file lists them.
    std::vector<Ref<GameObject>> order;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        order.emplace_back(&o);
        for (Transform* c : o.transform().children()) collect(c->gameObject());
    };
    for (GameObject* r : roots) collect(*r);
    // Activation runs callbacks that may destroy or deactivate objects later in the order, so each
    // reference and its active state are checked again here.
    for (auto& ref : order)
        if (GameObject* o = ref.get(); o && o->activeInHierarchy()) o->ApplyActiveChange(true);
}

// ---- frame ----

template <class Fn>
void Engine::RunUpdates(UpdateList& list, Fn&& fn) {
    // An earlier callback in the same pass may have disabled or marked this component, so its
    // state is tested right before the call.
    list.ForEach([&fn](Component& c) {
        if (c.started_ && c.effectiveEnabled_ && !c.pendingDestroy_) fn(c);
    });
}

template <class Fn>
void Engine::ForEachLiveComponent(Fn&& fn) {
    // Sizes are read again on each turn because a callback may add objects or components; those
    // added are visited too if they are already live.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        for (std::size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (c.started_ && c.effectiveEnabled_ && !c.pendingDestroy_) fn(c);
        }
    }
}

void Engine::RunFrames(int count, float deltaSeconds) {
    for (int i = 0; i < count; ++i) RunFrame(deltaSeconds);
}

void Engine::RunFrame(float deltaSeconds) {
    Clock& c = clock_;
    deltaSeconds = std::max(0.0f, deltaSeconds);
    c.frameCount++;
    c.unscaledDeltaTime = deltaSeconds;
    c.unscaledTime += deltaSeconds;
    c.realTime += deltaSeconds;
    // A stall of 2 s with a maximum of 0.1 and a time scale of 0.5 moves game time by 0.05 s,
    // while the unscaled clocks take the full 2 s.
    c.deltaTime = std::min(deltaSeconds, settings_.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    // Moves a fifth of the way to the new value: from 0.010 with a delta of 0.020 it becomes
    // 0.012. The first frame has nothing to blend from and takes its delta as it is.
    c.smoothDeltaTime = c.frameCount == 1 ? c.deltaTime : c.smoothDeltaTime + (c.deltaTime - c.smoothDeltaTime) * 0.2f;

    for (auto& [type, sys] : systems_) sys->BeginFrame();
    RunStarts();

    const double fixed = settings_.fixedDeltaTime;
    c.accumulator += c.deltaTime;
    int steps = 0;
    // An accumulator of 0.05 with a step of 0.02 runs two steps and keeps 0.01 for the next frame.
    // The 1e-9 lets a step run when rounding leaves the sum a hair short. A step of zero or less
    // runs none, which also keeps the loop from spinning forever.
    while (c.accumulator + 1e-9 >= fixed && fixed > 0) {
        if (steps == settings_.maxFixedStepsPerFrame) {
            c.accumulator = 0;  // drop what a stall left over
            break;
        }
        c.accumulator -= fixed;
        c.fixedTime += fixed;
        c.inFixedStep = true;
        RunUpdates(fixedUpdates_, [](Component& comp) { comp.FixedUpdate(); });
        for (auto& [type, sys] : systems_) sys->FixedStep(static_cast<float>(fixed));
        ResumeRoutines(WaitKind::FixedStep);
        c.inFixedStep = false;
        // Components created during this step get their Start before the next step runs.
        RunStarts();
        steps++;
    }

    RunStarts();
    RunUpdates(updates_, [](Component& comp) { comp.Update(); });
    ResumeRoutines(WaitKind::Frame);
    RunDelayedCalls();
    RunUpdates(lateUpdates_, [](Component& comp) { comp.LateUpdate(); });
    for (auto& [type, sys] : systems_) sys->AfterLateUpdate(c.deltaTime);
    for (auto& [type, sys] : systems_) sys->Render();
    ResumeRoutines(WaitKind::EndOfFrame);

    // Due times are in scaled game time, so a time scale of 0 holds them back. An object already
    // gone resolves to null and its entry is just dropped. The index stays put after an erase,
    // since the next entry has moved into its place.
    for (std::size_t i = 0; i < pendingDestroy_.size();) {
        if (pendingDestroy_[i].due <= c.time) {
            if (Object* o = ObjectTable::Resolve(pendingDestroy_[i].handle)) MarkForDestroy(*o, 0);
            pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Marked objects stay in memory until here, so callbacks, rendering and end-of-frame routines
    // earlier in the frame can still reach them.
    SweepDestroyed();
    scenes_->ProcessPendingLoad();
}

// A Start that queues further components has them started in this same pass, since the size is
// read again on each turn.
void Engine::RunStarts() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c || c->started_) continue;
        c->startQueued_ = false;
        if (!c->effectiveEnabled_ || c->IsPendingDestroy()) continue;  // queued again when enabled
        // Set before Start, so a component that is disabled and enabled again inside its own Start
        // is not queued a second time.
        c->started_ = true;
        c->Start();
        // Only now can the component enter the update lists, as Relist requires started_.
        Relist(*c);
    }
    startQueue_.clear();
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                     "' is inactive!");
        return {};
    }
    std::uint32_t index;
    if (!freeRoutineSlots_.empty()) {
        index = freeRoutineSlots_.back();
        freeRoutineSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    RoutineSlot& slot = routines_[index];
    slot.handle = routine.Release();
    slot.handle.promise().slot = index;
    slot.owner = Ref<Component>(&owner);
    owner.routines_++;
    slot.live = true;
    slot.running = false;
    slot.stopRequested = false;
    // Taken before the resume: a routine that finishes at once frees its slot and raises the
    // generation, so the caller gets a handle that already reads as not running.
    RoutineHandle handle{index, slot.generation};
    ResumeSlot(index);
    return handle;
}

// The nested routine belongs to the parent's owner, so stopping that owner's routines stops both.
RoutineHandle Engine::StartNestedRoutine(std::uint32_t parentSlot, Routine routine) {
    if (parentSlot >= routines_.size() || !routines_[parentSlot].live) return {};
    Component* owner = routines_[parentSlot].owner.get();
    if (!owner) return {};
    return StartRoutine(*owner, std::move(routine));
}

// A coroutine must not be destroyed while it is executing, so a stop asked for from inside only
// sets stopRequested, and the slot is freed here once control is back.
void Engine::ResumeSlot(std::uint32_t index) {
    routines_[index].running = true;
    routines_[index].handle.resume();
    RoutineSlot& slot = routines_[index];  // deque: stable across nested starts
    slot.running = false;
    if (slot.handle.done() || slot.stopRequested) FreeSlot(index);
}

// The slot is fully reset before the coroutine is destroyed, because that runs the destructors of
// its locals, which may call back into the engine. Raising the generation makes old handles stale.
void Engine::FreeSlot(std::uint32_t index) {
    RoutineSlot& slot = routines_[index];
    if (!slot.live) return;
    auto h = slot.handle;
    slot.handle = {};
    slot.live = false;
    if (Component* owner = slot.owner.get()) owner->routines_--;
    slot.owner.Reset();
    slot.generation++;
    freeRoutineSlots_.push_back(index);
    if (h) h.destroy();
}

// A handle from an earlier use of the slot fails the generation test, so stopping a finished
// routine does nothing.
void Engine::StopRoutine(RoutineHandle handle) {
    if (handle.slot >= routines_.size()) return;
    RoutineSlot& slot = routines_[handle.slot];
    if (!slot.live || slot.generation != handle.generation) return;
    if (slot.running) slot.stopRequested = true;
    else FreeSlot(handle.slot);
}

// The owner's routine count gives a quick exit; otherwise the whole slot table is searched.
void Engine::StopRoutinesOf(Component& owner) {
    if (owner.routines_ == 0) return;
    ObjectHandle h = owner.handle();
    for (std::uint32_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.live || slot.owner.handle() != h) continue;
        if (slot.running) slot.stopRequested = true;
        else FreeSlot(i);
    }
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    if (!handle || handle.slot >= routines_.size()) return false;
    const RoutineSlot& slot = routines_[handle.slot];
    return slot.live && slot.generation == handle.generation && !slot.stopRequested;
}

void Engine::SetRoutineWait(Routine::Handle h, WaitState wait) { h.promise().wait = std::move(wait); }

std::size_t Engine::RoutineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return s.live; }));
}

// End-of-frame and fixed-step waits end only in their own phase, whatever the clock says. Other
// kinds are tested in the frame phase and not before minFrame, even when their time or condition
// is already met.
bool Engine::WaitOver(const RoutineSlot& slot, WaitKind phase) const {
    const WaitState& w = slot.handle.promise().wait;
    if (phase == WaitKind::EndOfFrame || phase == WaitKind::FixedStep) return w.kind == phase;
    if (w.kind == WaitKind::EndOfFrame || w.kind == WaitKind::FixedStep) return false;
    if (clock_.frameCount < w.minFrame) return false;
    switch (w.kind) {
        case WaitKind::Seconds: return clock_.time >= w.until;
        case WaitKind::RealSeconds: return clock_.realTime >= w.until;
        // An empty predicate counts as not yet true, so such a wait does not end by itself.
        case WaitKind::Until: return w.predicate && w.predicate();
        case WaitKind::Routine: return !IsRoutineRunning(w.other);
        default: return true;
    }
}

void Engine::ResumeRoutines(WaitKind phase) {
    // Slots appended during the pass lie beyond this count and are first looked at in a later
    // pass; their routines have already run up to their first wait.
    const std::size_t count = routines_.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.live || slot.running || slot.stopRequested) continue;
        if (!slot.owner) {  // owner gone without a stop: never resume on a dead object
            FreeSlot(i);
            continue;
        }
        if (WaitOver(slot, phase)) {
            // Cleared before resuming, so the finished wait cannot carry over to the routine's
            // next suspension.
            slot.handle.promise().wait = WaitState{};
            ResumeSlot(i);
        }
    }
}

// ---- delayed calls ----

void Engine::AddInvoke(Component& owner, const OperationInfo& op, float delay, float repeatRate) {
    // A negative delay counts as 0. The operation is kept by pointer and must outlive the call;
    // the due time is in scaled game time.
    delayedCalls_.push_back(DelayedCall{Ref<Component>(&owner), &op, clock_.time + std::max(0.0f, delay), repeatRate});
}

// Only flags the entries, since an operation may cancel calls while RunDelayedCalls is looping
// over them. An empty name matches each call of this owner.
void Engine::CancelInvokes(Component& owner, std::string_view operation) {
    for (auto& d : delayedCalls_)
        if (d.owner.handle() == owner.handle() && (operation.empty() || d.op->name == operation)) d.cancelled = true;
}

bool Engine::HasInvoke(const Component& owner, std::string_view operation) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const DelayedCall& d) {
        return !d.cancelled && d.owner.handle() == owner.handle() && (operation.empty() || d.op->name == operation);
    });
}

void Engine::RunDelayedCalls() {
    // Calls added by an operation during the pass lie beyond this count and wait for a later
    // frame, even with no delay.
    const std::size_t count = delayedCalls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (delayedCalls_[i].cancelled) continue;
        Component* owner = delayedCalls_[i].owner.get();
        if (!owner || owner->IsPendingDestroy()) {
            delayedCalls_[i].cancelled = true;
            continue;
        }
        if (clock_.time < delayedCalls_[i].due) continue;
        const OperationInfo* op = delayedCalls_[i].op;
        // The next due time counts from the last due time, not from now, which keeps the rhythm:
        // due at 1.0 with a rate of 0.5 and run at 1.2, it is next due at 1.5. An entry runs at
        // most once a frame, so missed repeats are made up one per frame.
        if (delayedCalls_[i].repeatRate > 0) delayedCalls_[i].due += delayedCalls_[i].repeatRate;
        else delayedCalls_[i].cancelled = true;
        op->call(*owner, Value{});  // may add calls: index access only
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.cancelled; });
}

// ---- destruction ----

void Engine::MarkForDestroy(Object& object, float delay) {
    // A delayed request marks nothing yet: the object stays live and is kept by handle, so it may
    // go away earlier without harm.
    if (delay > 0) {
        pendingDestroy_.push_back({object.handle(), clock_.time + delay});
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(&object)) {
        Log::Error("Can't destroy Transform component of '" + t->gameObject().name() +
                   "'. Destroy the game object instead.");
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) return MarkObjectTree(*go);
    auto& c = static_cast<Component&>(object);
    if (c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    // Takes the component out of the update lists at once; OnDisable and OnDestroy wait for the
    // sweep.
    Relist(c);
    doomedComponents_.emplace_back(&c);
}

// Every object newly marked is listed, so the sweep finds the roots among the marked alone.
void Engine::MarkObjectTree(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->pendingDestroy_) {
            o->pendingDestroy_ = true;
            doomedObjects_.emplace_back(o);
        }
        // Children are walked even under an object already marked, so one attached since then is
        // marked as well.
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
}

// Routines stop before OnDisable, and OnDestroy comes last, only for a component that was awoken.
// The caller frees the memory.
void Engine::DestroyComponentNow(Component& c) {
    StopRoutinesOf(c);
    SetEffectiveEnabled(c, false);
    Relist(c);
    if (c.awoken_) c.OnDestroy();
}

// One root and its subtree, visited once: OnDisable for the whole subtree, then OnDestroy, parents
// before children. Notes the living parents that lose children.
void Engine::DestroyObjectNow(GameObject& root, std::vector<Transform*>& livingParents) {
    // The list grows while it is walked, which puts each parent ahead of its children.
    std::vector<GameObject*> subtree{&root};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
    // The whole subtree is marked and taken off the update lists before the first callback, so
    // callbacks find each of these objects already marked.
    for (GameObject* o : subtree) {
        o->pendingDestroy_ = true;
        o->swept_ = true;
        for (auto& comp : o->components_) {
            comp->pendingDestroy_ = true;
            Relist(*comp);
        }
    }
    for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            StopRoutinesOf(c);
            SetEffectiveEnabled(c, false);
        }
    for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->awoken_ && o->components_[i].get() != o->transform_) o->components_[i]->OnDestroy();
    // Children a callback put under a dying object leave it and die in the next round; one a
    // callback moved away is taken from its new parent.
    for (GameObject* o : subtree) {
        for (Transform* c : o->transform().children())
            if (!c->gameObject().swept_) {
                c->parent_ = nullptr;
                c->Touch();
                MarkObjectTree(c->gameObject());
            }
        if (Transform* p = o->transform().parent(); p && !p->gameObject().swept_) livingParents.push_back(p);
    }
}

void Engine::SweepDestroyed() {
    // A callback may lead back here; the running sweep picks up what it marked in its next round.
    if (sweeping_) return;
    sweeping_ = true;
    // Callbacks may destroy more: what they mark waits for the next round, so it gets its calls too.
    for (int round = 0; round < 16 && (!doomedObjects_.empty() || !doomedComponents_.empty()); ++round) {
        std::vector<Ref<GameObject>> marked;
        marked.swap(doomedObjects_);
        std::vector<Ref<Component>> comps;
        comps.swap(doomedComponents_);

        std::vector<Ref<GameObject>> roots;
        for (auto& ref : marked)
            if (GameObject* o = ref.get()) {
                // Marking A with a child B lists both, but only A is a root, and B is destroyed as
                // part of its subtree.
                Transform* p = o->transform().parent();
                if (!p || !p->gameObject().pendingDestroy_) roots.push_back(ref);
            }
        std::vector<Transform*> parents;  // living parents that lose children
        for (auto& ref : roots) {
            GameObject* o = ref.get();
            if (o && !o->swept_) DestroyObjectNow(*o, parents);
        }
        std::vector<Component*> deadComponents;
        // Components of a marked object are skipped, since they get their callbacks and are freed
        // along with it.
        for (auto& ref : comps)
            if (Component* c = ref.get(); c && !c->gameObject_->pendingDestroy_) {
                DestroyComponentNow(*c);
                deadComponents.push_back(c);
            }

        // Must come before the objects are erased below, because the test reads swept_ through the
        // child pointers.
        for (Transform* p : parents)
            std::erase_if(p->children_, [](const Transform* t) { return t->gameObject().swept_; });
        // Freed only after the round's callbacks are done, so none of them runs on a freed
        // component.
        for (Component* c : deadComponents) {
            auto& list = c->gameObject_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);  // frees it
        }
        if (!roots.empty())
            std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->swept_; });
    }
    sweeping_ = false;
}

void Engine::DestroyAllNow(bool includePersistent) {
    // Only roots are marked here, as marking walks down to the children. Marking just adds to the
    // doomed lists, so objects_ does not change under this loop.
    for (auto& o : objects_) {
        if (!includePersistent && o->persistent()) continue;
        if (!o->transform().parent()) MarkForDestroy(*o, 0);
    }
    SweepDestroyed();
}

void Engine::UnloadSceneObjects() { DestroyAllNow(false); }

void Engine::SendApplicationPause(bool paused) {
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}
void Engine::SendApplicationFocus(bool focused) {
    ForEachLiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void Engine::SendApplicationQuit() {
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

// ---- hooks for awaitables ----
namespace detail {
// These forward to the current engine, so a routine may use them only while one exists.
void SetWait(Routine::Handle h, WaitState wait) { Engine::Instance().SetRoutineWait(h, std::move(wait)); }
double GameTime() { return Engine::Instance().clock().time; }
double RealTime() { return Engine::Instance().clock().realTime; }
std::int64_t FrameCount() { return Engine::Instance().clock().frameCount; }
bool IsRoutineRunning(RoutineHandle handle) { return Engine::Instance().IsRoutineRunning(handle); }
RoutineHandle StartNested(std::uint32_t parentSlot, Routine routine) {
    return Engine::Instance().StartNestedRoutine(parentSlot, std::move(routine));
}
}  // namespace detail

// Rethrows the current exception to read its message. Logging it here keeps it from leaving the
// resume call and breaking off the frame; the routine then counts as done, and ResumeSlot frees
// its slot.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

}  // namespace vuvad
