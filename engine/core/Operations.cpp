/*
 * Finds components by type and calls their registered operations by name, on one object or across
 * the scene. The scene functions walk the engine's objects in order, skip inactive or dying ones,
 * and hand each to the per-object function. Searches stop at the first success.
 */
#include "engine/core/Operations.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace vuvad {

namespace {
// Components without type information are rejected too, so callers may dereference typeInfo()
// after this check.
bool Live(const Component& c) { return !c.IsPendingDestroy() && c.typeInfo(); }
}  // namespace

Component* FirstComponentOf(GameObject& object, const TypeInfo& type) {
    for (auto& c : object.components())
        if (Live(*c) && c->typeInfo()->IsA(type)) return c.get();
    return nullptr;
}

Component* FirstInScene(const TypeInfo& type) {
    for (auto& o : Engine::Instance().objects()) {
        if (o->IsPendingDestroy() || !o->activeInHierarchy()) continue;
        if (Component* c = FirstComponentOf(*o, type)) return c;
    }
    return nullptr;
}

bool CallOperation(Component& target, std::string_view operation, const Value& arg) {
    // The argument's kind takes part in the lookup, so a matching name alone is not enough.
    const OperationInfo* op = target.typeInfo() ? target.typeInfo()->FindOperation(operation, arg.kind()) : nullptr;
    if (!op) return false;
    op->call(target, arg);
    return true;
}

Component* CallOperationOn(GameObject& object, std::string_view operation, const Value& arg, const TypeInfo* type) {
    for (auto& c : object.components()) {
        if (!Live(*c) || (type && !c->typeInfo()->IsA(*type))) continue;
        // A component lacking the operation does not end the search; the next one is tried.
        if (CallOperation(*c, operation, arg)) return c.get();
    }
    return nullptr;
}

Component* CallOperationInScene(std::string_view operation, const Value& arg, const TypeInfo* type) {
    if (!Engine::Exists()) return nullptr;
    for (auto& o : Engine::Instance().objects()) {
        if (o->IsPendingDestroy() || !o->activeInHierarchy()) continue;
        if (Component* c = CallOperationOn(*o, operation, arg, type)) return c;
    }
    return nullptr;
}

}  // namespace vuvad
