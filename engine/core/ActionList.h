#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

namespace vuvad {

class GameObject;

// Where a call goes: an object fixed when the data loads, or one looked up each time the list runs.
enum class ActionBinding {
    Fixed,
    Other,         // the other object of the contact that ran the list, or one of its parents
    FirstInScene,  // the first active component of `type` in the scene
};

// One data-set call: a registered operation of an object or component, with an optional constant
// (or the other object of a contact, when `argumentIsOther`).
struct ActionEntry {
    ActionBinding binding = ActionBinding::Fixed;
    Ref<Object> target;              // Fixed
    const TypeInfo* type = nullptr;  // Other / FirstInScene: the component wanted; Other with null: the object
    const OperationInfo* operation = nullptr;
    Value argument;
    bool argumentIsOther = false;
};

// An ordered list of calls set in data, plus listeners added at run time. Removing all listeners
// removes only the run-time ones: the data-set calls belong to the data.
class ActionList {
public:
    void Invoke() const { Invoke(nullptr); }
    // Runs the calls with `other` bound; calls on or with the other object are skipped without one.
    void Invoke(GameObject* other) const;
    std::uint64_t AddListener(std::function<void()> listener);
    void RemoveListener(std::uint64_t token);
    void RemoveAllListeners() { listeners_.clear(); }

    void AddEntry(ActionEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<ActionEntry>& entries() const { return entries_; }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    friend struct FieldCodec<ActionList>;
    std::vector<ActionEntry> entries_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> listeners_;
    std::uint64_t lastToken_ = 0;
    // Counts reads from data, so the calls of a list an override replaced are not added after all.
    std::uint32_t reads_ = 0;
};

// [{"target": T, "op": "Name", "arg": constant}, ...] where T is
//   "id", "id/Child"     an object of the file (by id, or by a name no other object shares)
//   "self", "self/Child" the object holding the list, or its child
//   "other"              the other object of a contact (relays), searched upwards for a #Type
//   "scene#Type"         the first active `Type` in the scene when the list runs
// each with an optional "#Type" for that component of the object ("scene" needs one). An object
// argument is written the same way ("self", "other", "id/Child"). "self", "other" and "scene" mean
// these even where an object has such an id or name.
template <>
struct FieldCodec<ActionList> {
    static const char* Name() { return "action list"; }
    static void Read(const Json& j, ActionList& out, LoadContext& ctx);
};

}  // namespace vuvad
