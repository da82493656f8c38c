#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

namespace vuvad {

// One data-set call: a registered operation of an object or component, with an optional constant.
struct ActionEntry {
    Ref<Object> target;
    const OperationInfo* operation = nullptr;
    Value argument;
};

// An ordered list of calls set in data, plus listeners added at run time. Removing all listeners
// removes only the run-time ones, as the original engine does.
class ActionList {
public:
    void Invoke() const;
    std::uint64_t AddListener(std::function<void()> listener);
    void RemoveListener(std::uint64_t token);
    void RemoveAllListeners() { listeners_.clear(); }

    void AddEntry(ActionEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<ActionEntry>& entries() const { return entries_; }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<ActionEntry> entries_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> listeners_;
    std::uint64_t lastToken_ = 0;
};

// [{"target": "id" | "id/Child" | "id#Type", "op": "Name", "arg": constant}, ...]
template <>
struct FieldCodec<ActionList> {
    static const char* Name() { return "action list"; }
    static void Read(const Json& j, ActionList& out, LoadContext& ctx);
};

}  // namespace vuvad
