#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"

namespace vuvad {

// The numbers of a list written [kind, numbers...], each one a float holds; false after reporting.
inline bool ReadNumbersAfterKind(const nlohmann::json& list, std::vector<float>& out, LoadContext& ctx) {
    out.clear();
    for (std::size_t i = 1; i < list.size(); ++i) {
        PathScope scope(ctx, std::to_string(i));
        float f = 0;
        if (!ctx.ReadFloat(list[i], f)) return false;
        out.push_back(f);
    }
    return true;
}

// The kinds a list written as [kind, numbers...] may name ("coins", 0.0, 38.0, 12): each entry of the
// table has a `name` and the `required` and `optional` counts of the numbers after it.
template <class Entry>
class KindTable {
public:
    constexpr explicit KindTable(std::span<const Entry> entries) : entries_(entries) {}

    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (name == e.name) return &e;
        return nullptr;
    }
    const char* NameOf(decltype(Entry::kind) kind) const {
        for (const Entry& e : entries_)
            if (e.kind == kind) return e.name;
        return "?";
    }
    // "a, b, c", for errors.
    std::string Names() const {
        std::string out;
        for (const Entry& e : entries_) out += (out.empty() ? "" : ", ") + std::string(e.name);
        return out;
    }
    // The numbers of `list` from index 1 on, each one a float holds, and as many as `kind` takes;
    // false after reporting.
    bool ReadNumbers(const nlohmann::json& list, const Entry& kind, std::vector<float>& out, LoadContext& ctx) const {
        if (!ReadNumbersAfterKind(list, out, ctx)) return false;
        const std::size_t most = static_cast<std::size_t>(kind.required + kind.optional);
        if (out.size() >= static_cast<std::size_t>(kind.required) && out.size() <= most) return true;
        ctx.Error("'" + std::string(kind.name) + "' takes " + std::to_string(kind.required) +
                  (kind.optional ? " to " + std::to_string(most) : std::string()) + " number(s), found " +
                  std::to_string(out.size()));
        return false;
    }

private:
    std::span<const Entry> entries_;
};

}  // namespace vuvad
