#pragma once
#include <string_view>

#include "engine/core/Value.h"

namespace vuvad {

class Component;
class GameObject;
struct TypeInfo;

// Reaching a component's registered operation by name, the way data does, from code that does not
// build on the component's library. The operation must take `arg`'s kind (none for an empty value).

// The first live component of `object` that is a `type` (or built on one).
Component* FirstComponentOf(GameObject& object, const TypeInfo& type);
// The first such component on an active object of the scene.
Component* FirstInScene(const TypeInfo& type);

// Calls the operation on `target`; false when its type has none taking that argument.
bool CallOperation(Component& target, std::string_view operation, const Value& arg = {});
// Calls it on the first live component of `object` that has it (of `type`, when given).
// Returns the component called, or null.
Component* CallOperationOn(GameObject& object, std::string_view operation, const Value& arg = {},
                           const TypeInfo* type = nullptr);
// The same over the active objects of the scene, in scene order.
Component* CallOperationInScene(std::string_view operation, const Value& arg = {}, const TypeInfo* type = nullptr);

}  // namespace vuvad
