#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/UpdateList.h"

namespace vuvad {

// A service stepped by the frame loop at fixed points (physics, tweens, input, rendering...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}                  // before anything else: input, network
    virtual void FixedStep(float /*dt*/) {}       // after FixedUpdate: physics and contacts
    virtual void AfterLateUpdate(float /*dt*/) {} // tweens, animators, camera rig
    virtual void Render() {}
    virtual void BeforeSceneUnload() {}
    virtual void AfterSceneLoad() {}
    virtual void OnComponentEffectiveEnabled(Component& /*c*/, bool /*enabled*/) {}
};

struct FrameSettings {
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are clipped: a stall never spirals
    int maxFixedStepsPerFrame = 8;
};

// The engine: owns every object, the clock, routines, delayed calls, systems and the scene list.
// One instance at a time; tests make their own.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();
    static bool Exists();

    // One frame of `deltaSeconds` unscaled time.
    void RunFrame(float deltaSeconds);
    void RunFrames(int count, float deltaSeconds);

    FrameSettings& settings() { return settings_; }
    SceneManager& scenes() { return *scenes_; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        systems_.push_back({std::type_index(typeid(T)), std::move(sys)});
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& [type, sys] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
        return nullptr;
    }
    const std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>>& systems() const { return systems_; }

    // Every live object, in creation order (the ones pending destruction included).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Destroys every object now (tests, shutdown); persistent ones too when `includePersistent`.
    void DestroyAllNow(bool includePersistent);
    // Destroys every non-persistent object now (a scene load).
    void UnloadSceneObjects();
    // Runs the end-of-frame destruction now (scene loads).
    void RunSweepNow() { SweepDestroyed(); }

    // Defers Awake/OnEnable of objects created while suspended (the data loader builds a whole
    // file before anything wakes).
    void SuspendAwake();
    void ResumeAwake(const std::vector<GameObject*>& roots);
    bool awakeSuspended() const { return awakeSuspend_ > 0; }

    // Raised after a scene finished loading and its objects woke (name, build index).
    Event<const std::string&, int>& sceneLoaded() { return sceneLoaded_; }

    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0, realTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
        float timeScale = 1;
        double accumulator = 0;
        std::int64_t frameCount = 0;
        bool inFixedStep = false;
    };
    const Clock& clock() const { return clock_; }
    // Clamped at 0: a negative scale would run time backwards.
    void SetTimeScale(float scale) { clock_.timeScale = scale < 0 ? 0 : scale; }

    // Internals used by components.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(Component& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    std::size_t RoutineCount() const;

    void AddInvoke(Component& owner, const OperationInfo& op, float delay, float repeatRate);
    void CancelInvokes(Component& owner, std::string_view operation);  // empty = all
    bool HasInvoke(const Component& owner, std::string_view operation) const;

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Components on each update list (the ones that override it and are started and enabled).
    std::size_t UpdatingCount(std::uint8_t frameHook) const;

private:
    struct RoutineSlot {
        Routine::Handle handle;
        Ref<Component> owner;
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct DelayedCall {
        Ref<Component> owner;
        const OperationInfo* op;
        double due;
        float repeatRate;  // <= 0: once
        bool cancelled = false;
    };
    struct PendingDestroy {
        ObjectHandle handle;
        double due;
    };

    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend void Destroy(Object* object, float delay);
    friend RoutineHandle detail::StartNested(std::uint32_t parentSlot, Routine routine);
    friend void detail::SetWait(Routine::Handle h, WaitState wait);

    void Register(GameObject* object);
    void RegisterComponent(Component* component);
    void QueueStart(Component& component);
    void NotifyEffectiveEnabled(Component& component, bool enabled);
    // Runs OnEnable (and queues Start) or OnDisable when the component's effective state changes.
    void SetEffectiveEnabled(Component& component, bool enabled);
    // Puts the component on the update lists it belongs on now, or takes it off them.
    void Relist(Component& component);
    void MarkForDestroy(Object& object, float delay);
    void MarkObjectTree(GameObject& root);
    RoutineHandle StartNestedRoutine(std::uint32_t parentSlot, Routine routine);
    void SetRoutineWait(Routine::Handle h, WaitState wait);
    template <class Fn>
    void RunUpdates(UpdateList& list, Fn&& fn);

    void RunStarts();
    void ResumeRoutines(WaitKind phase);
    bool WaitOver(const RoutineSlot& slot, WaitKind phase) const;
    void ResumeSlot(std::uint32_t index);
    void FreeSlot(std::uint32_t index);
    void RunDelayedCalls();
    void SweepDestroyed();
    void DestroyObjectNow(GameObject& root, std::vector<Transform*>& livingParents);
    void DestroyComponentNow(Component& component);
    template <class Fn>
    void ForEachLiveComponent(Fn&& fn);

    FrameSettings settings_;
    Event<const std::string&, int> sceneLoaded_;
    Clock clock_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::uint64_t nextSerial_ = 1;
    UpdateList fixedUpdates_, updates_, lateUpdates_;
    // Marked for the end of the frame: every marked object (not only roots) and component.
    std::vector<Ref<GameObject>> doomedObjects_;
    std::vector<Ref<Component>> doomedComponents_;
    std::vector<Ref<Component>> startQueue_;
    std::deque<RoutineSlot> routines_;
    std::vector<std::uint32_t> freeRoutineSlots_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<PendingDestroy> pendingDestroy_;
    int awakeSuspend_ = 0;
    bool sweeping_ = false;
};

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (auto& o : Engine::Instance().objects()) {
        if (o->IsPendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsPendingDestroy()) out.push_back(t);
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (auto& o : Engine::Instance().objects()) {
        if (o->IsPendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->components())
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsPendingDestroy()) return t;
    }
    return nullptr;
}

}  // namespace vuvad
