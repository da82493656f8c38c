#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace vuvad {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Base of everything attached to a game object. The engine calls the lifecycle operations in the
// order the frame defines; game classes override what they need.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool isActiveAndEnabled() const;

    // The registered type, or null for a type that never registered.
    const TypeInfo* typeInfo() const { return typeInfo_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines: owned by this component, stopped for good when its object is hidden or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls of this component's registered operations: survive hiding, dropped on destroy.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float repeatRate);
    template <class T>
    void Invoke(void (T::*operation)(), float delay) {
        Invoke(OperationNameOf(&operation, sizeof(operation)), delay);
    }
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;
    bool IsInvoking() const;

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Contacts, dispatched after the physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // For subclasses that are always on (Transform) or that track their own state.
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

protected:
    Component() = default;
    // Engine-side components (renderers, colliders) react to their effective state here, after
    // OnEnable/OnDisable ran; game code uses OnEnable/OnDisable.
    virtual void OnEffectiveEnabledChanged(bool /*nowEnabled*/) {}
    // The object's layer changed (what it meets and who sees it may follow).
    virtual void OnLayerChanged() {}

private:
    std::string OperationNameOf(const void* memberPointer, std::size_t size) const;

    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool effectiveEnabled_ = false;  // OnEnable has run and OnDisable has not
    bool startQueued_ = false;
    std::uint8_t frameHooks_ = FrameHook::All;  // the updates its class has
    std::uint8_t listed_ = 0;                   // the update lists that hold it
    std::uint64_t serial_ = 0;                  // creation order
    std::uint32_t routines_ = 0;                // live routines it owns
};

namespace detail {
// Per target type: whether each registered component type (by TypeInfo::index) is one. 0 unknown.
template <class T>
inline std::vector<std::int8_t> gIsA;
}  // namespace detail

// The component as a T, or null. A registered type is always created as exactly that type, so
// the answer is worked out once per type pair and then read from a table.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        const TypeInfo* info = c ? c->typeInfo() : nullptr;
        if (!info || info->index == TypeInfo::kNoIndex) return dynamic_cast<T*>(c);
        auto& memo = detail::gIsA<T>;
        if (info->index >= memo.size()) memo.resize(info->index + 1, 0);
        std::int8_t& known = memo[info->index];
        if (known == 0) known = dynamic_cast<T*>(c) ? 1 : -1;
        return known > 0 ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);  // an interface beside Component
    }
}

// The usual base of game components.
class Behaviour : public Component {};

}  // namespace vuvad
