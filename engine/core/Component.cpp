/*
 * Forwards a component's requests to its game object and to the engine, where routines and delayed
 * calls are kept. The accessors read `gameObject_` without a check, so they need a component
 * already attached to an object. Invoke and its variants look an operation up by name in the
 * registered type, and OperationNameOf turns a member pointer into such a name.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace vuvad {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, or under an inactive object, just the flag changes and the engine is not told.
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    Engine::Instance().SetEffectiveEnabled(*this, enabled);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Instance().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Instance().StopRoutine(handle); }
void Component::StopAllRoutines() { Engine::Instance().StopRoutinesOf(*this); }

namespace {
std::string TypeNameOf(const Component& c) { return c.typeInfo() ? c.typeInfo()->name : std::string("component"); }
}  // namespace

void Component::Invoke(std::string_view operation, float delay) { InvokeRepeating(operation, delay, 0.0f); }

void Component::InvokeRepeating(std::string_view operation, float delay, float repeatRate) {
    const OperationInfo* op = typeInfo_ ? typeInfo_->FindOperation(operation) : nullptr;
    if (!op || op->arg != ArgKind::None) {
        Log::Error("Trying to Invoke method: " + TypeNameOf(*this) + "." + std::string(operation) +
                   " couldn't be called.");
        return;
    }
    Engine::Instance().AddInvoke(*this, *op, delay, repeatRate);
}

void Component::CancelInvoke() { Engine::Instance().CancelInvokes(*this, {}); }
void Component::CancelInvoke(std::string_view operation) {
    // An empty name would reach the engine as the request to cancel everything, the form the
    // overload above uses.
    if (!operation.empty()) Engine::Instance().CancelInvokes(*this, operation);
}
bool Component::IsInvoking(std::string_view operation) const { return Engine::Instance().HasInvoke(*this, operation); }
bool Component::IsInvoking() const { return Engine::Instance().HasInvoke(*this, {}); }

std::string Component::OperationNameOf(const void* memberPointer, std::size_t size) const {
    // Searches the component's own type first and then its bases. The fallback text goes on to
    // Invoke like a name, where the failed lookup logs it.
    for (const TypeInfo* t = typeInfo_; t; t = t->base)
        for (auto& op : t->operations)
            if (op.matches && op.matches(memberPointer, size)) return op.name;
    return "<unregistered operation>";
}

}  // namespace vuvad
