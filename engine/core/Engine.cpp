#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_set>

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

void Engine::Register(GameObject* object) { objects_.emplace_back(object); }

void Engine::RegisterComponent(Component* component) { components_.push_back(component); }

void Engine::QueueStart(Component& component) {
    if (component.startQueued_ || component.started_) return;
    component.startQueued_ = true;
    startQueue_.emplace_back(&component);
}

void Engine::NotifyEffectiveEnabled(Component& component, bool enabled) {
    component.OnEffectiveEnabledChanged(enabled);
    for (auto& [type, sys] : systems_) sys->OnComponentEffectiveEnabled(component, enabled);
}

void Engine::SetEffectiveEnabled(Component& c, bool enabled) {
    if (c.effectiveEnabled_ == enabled) return;
    c.effectiveEnabled_ = enabled;
    if (enabled) c.OnEnable();
    else c.OnDisable();
    NotifyEffectiveEnabled(c, enabled);
    if (enabled && !c.started_) QueueStart(c);
}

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
    for (auto& ref : order)
        if (GameObject* o = ref.get(); o && o->activeInHierarchy()) o->ApplyActiveChange(true);
}

// ---- frame ----

template <class Fn>
void Engine::ForEachUpdatable(Fn&& fn) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->effectiveEnabled_ && !c->IsPendingDestroy()) fn(*c);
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
    c.deltaTime = std::min(deltaSeconds, settings_.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.smoothDeltaTime = c.frameCount == 1 ? c.deltaTime : c.smoothDeltaTime + (c.deltaTime - c.smoothDeltaTime) * 0.2f;

    for (auto& [type, sys] : systems_) sys->BeginFrame();
    RunStarts();

    const double fixed = settings_.fixedDeltaTime;
    c.accumulator += c.deltaTime;
    int steps = 0;
    while (c.accumulator + 1e-9 >= fixed && fixed > 0) {
        if (steps == settings_.maxFixedStepsPerFrame) {
            c.accumulator = 0;  // drop what a stall left over
            break;
        }
        c.accumulator -= fixed;
        c.fixedTime += fixed;
        c.inFixedStep = true;
        ForEachUpdatable([](Component& comp) { comp.FixedUpdate(); });
        for (auto& [type, sys] : systems_) sys->FixedStep(static_cast<float>(fixed));
        ResumeRoutines(WaitKind::FixedStep);
        c.inFixedStep = false;
        RunStarts();
        steps++;
    }

    RunStarts();
    ForEachUpdatable([](Component& comp) { comp.Update(); });
    ResumeRoutines(WaitKind::Frame);
    RunDelayedCalls();
    ForEachUpdatable([](Component& comp) { comp.LateUpdate(); });
    for (auto& [type, sys] : systems_) sys->AfterLateUpdate(c.deltaTime);
    for (auto& [type, sys] : systems_) sys->Render();
    ResumeRoutines(WaitKind::EndOfFrame);

    for (std::size_t i = 0; i < pendingDestroy_.size();) {
        if (pendingDestroy_[i].due <= c.time) {
            if (Object* o = ObjectTable::Resolve(pendingDestroy_[i].handle)) MarkForDestroy(*o, 0);
            pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    SweepDestroyed();
    scenes_->ProcessPendingLoad();
}

void Engine::RunStarts() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c || c->started_) continue;
        c->startQueued_ = false;
        if (!c->effectiveEnabled_ || c->IsPendingDestroy()) continue;  // queued again when enabled
        c->started_ = true;
        c->Start();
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
    slot.live = true;
    slot.running = false;
    slot.stopRequested = false;
    RoutineHandle handle{index, slot.generation};
    ResumeSlot(index);
    return handle;
}

RoutineHandle Engine::StartNestedRoutine(std::uint32_t parentSlot, Routine routine) {
    if (parentSlot >= routines_.size() || !routines_[parentSlot].live) return {};
    Component* owner = routines_[parentSlot].owner.get();
    if (!owner) return {};
    return StartRoutine(*owner, std::move(routine));
}

void Engine::ResumeSlot(std::uint32_t index) {
    routines_[index].running = true;
    routines_[index].handle.resume();
    RoutineSlot& slot = routines_[index];  // deque: stable across nested starts
    slot.running = false;
    if (slot.handle.done() || slot.stopRequested) FreeSlot(index);
}

void Engine::FreeSlot(std::uint32_t index) {
    RoutineSlot& slot = routines_[index];
    if (!slot.live) return;
    auto h = slot.handle;
    slot.handle = {};
    slot.live = false;
    slot.owner.Reset();
    slot.generation++;
    freeRoutineSlots_.push_back(index);
    if (h) h.destroy();
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (handle.slot >= routines_.size()) return;
    RoutineSlot& slot = routines_[handle.slot];
    if (!slot.live || slot.generation != handle.generation) return;
    if (slot.running) slot.stopRequested = true;
    else FreeSlot(handle.slot);
}

void Engine::StopRoutinesOf(Component& owner) {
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

bool Engine::WaitOver(const RoutineSlot& slot, WaitKind phase) const {
    const WaitState& w = slot.handle.promise().wait;
    if (phase == WaitKind::EndOfFrame || phase == WaitKind::FixedStep) return w.kind == phase;
    if (w.kind == WaitKind::EndOfFrame || w.kind == WaitKind::FixedStep) return false;
    if (clock_.frameCount < w.minFrame) return false;
    switch (w.kind) {
        case WaitKind::Seconds: return clock_.time >= w.until;
        case WaitKind::RealSeconds: return clock_.realTime >= w.until;
        case WaitKind::Until: return w.predicate && w.predicate();
        case WaitKind::Routine: return !IsRoutineRunning(w.other);
        default: return true;
    }
}

void Engine::ResumeRoutines(WaitKind phase) {
    const std::size_t count = routines_.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.live || slot.running || slot.stopRequested) continue;
        if (!slot.owner) {  // owner gone without a stop: never resume on a dead object
            FreeSlot(i);
            continue;
        }
        if (WaitOver(slot, phase)) {
            slot.handle.promise().wait = WaitState{};
            ResumeSlot(i);
        }
    }
}

// ---- delayed calls ----

void Engine::AddInvoke(Component& owner, const OperationInfo& op, float delay, float repeatRate) {
    delayedCalls_.push_back(DelayedCall{Ref<Component>(&owner), &op, clock_.time + std::max(0.0f, delay), repeatRate});
}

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
        if (delayedCalls_[i].repeatRate > 0) delayedCalls_[i].due += delayedCalls_[i].repeatRate;
        else delayedCalls_[i].cancelled = true;
        op->call(*owner, Value{});  // may add calls: index access only
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.cancelled; });
}

// ---- destruction ----

void Engine::MarkForDestroy(Object& object, float delay) {
    if (delay > 0) {
        pendingDestroy_.push_back({object.handle(), clock_.time + delay});
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(&object)) {
        Log::Error("Can't destroy Transform component of '" + t->gameObject().name() +
                   "'. Destroy the game object instead.");
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        std::function<void(GameObject&)> mark = [&](GameObject& o) {
            o.pendingDestroy_ = true;
            for (Transform* c : o.transform().children()) mark(c->gameObject());
        };
        mark(*go);
        return;
    }
    object.pendingDestroy_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
    StopRoutinesOf(c);
    SetEffectiveEnabled(c, false);
    if (c.awoken_) c.OnDestroy();
}

void Engine::DestroyObjectNow(GameObject& root, std::vector<GameObject*>& subtree) {
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (Transform* c : o.transform().children()) collect(c->gameObject());
    };
    collect(root);
    for (GameObject* o : subtree) {
        o->pendingDestroy_ = true;
        for (auto& comp : o->components_) comp->pendingDestroy_ = true;
    }
    // OnDisable for the whole subtree, then OnDestroy, as the original engine does.
    for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            StopRoutinesOf(c);
            SetEffectiveEnabled(c, false);
        }
    for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->awoken_ && o->components_[i].get() != o->transform_) o->components_[i]->OnDestroy();
    if (Transform* parent = root.transform().parent()) std::erase(parent->children_, &root.transform());
    root.transform().parent_ = nullptr;
}

void Engine::SweepDestroyed() {
    if (sweeping_) return;
    sweeping_ = true;
    for (int round = 0; round < 16; ++round) {
        std::vector<Ref<GameObject>> roots;
        std::vector<Ref<Component>> comps;
        for (auto& o : objects_) {
            if (o->pendingDestroy_) {
                Transform* p = o->transform().parent();
                if (!p || !p->gameObject().pendingDestroy_) roots.emplace_back(o.get());
            } else {
                for (auto& c : o->components_)
                    if (c->pendingDestroy_) comps.emplace_back(c.get());
            }
        }
        if (roots.empty() && comps.empty()) break;
        std::vector<GameObject*> doomed;
        for (auto& r : roots)
            if (GameObject* o = r.get()) DestroyObjectNow(*o, doomed);
        for (auto& cr : comps)
            if (Component* c = cr.get()) DestroyComponentNow(*c);
        // Free memory: components first (their objects stay), then whole objects.
        std::unordered_set<const Component*> deadComponents;
        for (auto& cr : comps)
            if (Component* c = cr.get()) {
                deadComponents.insert(c);
                auto& list = c->gameObject_->components_;
                auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
                if (it != list.end()) {
                    it->release();
                    list.erase(it);
                }
            }
        // Objects marked by callbacks of this round wait for the next one, so they get theirs too.
        std::unordered_set<const GameObject*> doomedSet(doomed.begin(), doomed.end());
        std::unordered_set<const Component*> deadObjectComponents;
        for (GameObject* o : doomed)
            for (auto& c : o->components_) deadObjectComponents.insert(c.get());
        std::erase_if(components_, [&](Component* c) {
            return deadComponents.count(c) > 0 || deadObjectComponents.count(c) > 0;
        });
        for (const Component* c : deadComponents) delete c;
        std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return doomedSet.count(o.get()) > 0; });
    }
    sweeping_ = false;
}

void Engine::DestroyAllNow(bool includePersistent) {
    for (auto& o : objects_) {
        if (!includePersistent && o->persistent()) continue;
        if (!o->transform().parent()) MarkForDestroy(*o, 0);
    }
    SweepDestroyed();
}

void Engine::UnloadSceneObjects() { DestroyAllNow(false); }

void Engine::SendApplicationPause(bool paused) {
    ForEachUpdatable([paused](Component& c) { c.OnApplicationPause(paused); });
}
void Engine::SendApplicationFocus(bool focused) {
    ForEachUpdatable([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void Engine::SendApplicationQuit() {
    ForEachUpdatable([](Component& c) { c.OnApplicationQuit(); });
}

// ---- hooks for awaitables ----
namespace detail {
void SetWait(Routine::Handle h, WaitState wait) { Engine::Instance().SetRoutineWait(h, std::move(wait)); }
double GameTime() { return Engine::Instance().clock().time; }
double RealTime() { return Engine::Instance().clock().realTime; }
std::int64_t FrameCount() { return Engine::Instance().clock().frameCount; }
bool IsRoutineRunning(RoutineHandle handle) { return Engine::Instance().IsRoutineRunning(handle); }
RoutineHandle StartNested(std::uint32_t parentSlot, Routine routine) {
    return Engine::Instance().StartNestedRoutine(parentSlot, std::move(routine));
}
}  // namespace detail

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
