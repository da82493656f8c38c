/*
 * Carries one loosely typed argument from data or a host message to an operation. The constructors
 * pick the variant alternative, and the As getters read it back, giving false, zero, an empty
 * string or a default handle when the kind does not fit.
 */
#pragma once
#include <string>
#include <variant>

#include "engine/core/Object.h"

namespace vuvad {

// The order must match the alternatives of Value::data, since kind() casts the variant index
// straight to this enum.
enum class ArgKind { None, Bool, Int, Float, String, Object };

const char* ArgKindName(ArgKind kind);

// The constant argument of an action-list entry or a host message.
struct Value {
    std::variant<std::monostate, bool, int, float, std::string, ObjectHandle> data;

    Value() = default;
    Value(bool b) : data(b) {}
    Value(int i) : data(i) {}
    Value(float f) : data(f) {}
    Value(std::string s) : data(std::move(s)) {}
    // Without this overload a string literal would convert to bool, a standard conversion that
    // beats the one to std::string.
    Value(const char* s) : data(std::string(s)) {}
    Value(ObjectHandle h) : data(h) {}

    ArgKind kind() const { return static_cast<ArgKind>(data.index()); }
    bool AsBool() const { return kind() == ArgKind::Bool && std::get<bool>(data); }
    int AsInt() const { return kind() == ArgKind::Int ? std::get<int>(data) : 0; }
    // An Int widens, so 3 reads as 3.0; AsInt does not convert back, so a Float 2.5 reads there as
    // 0.
    float AsFloat() const {
        if (kind() == ArgKind::Float) return std::get<float>(data);
        if (kind() == ArgKind::Int) return static_cast<float>(std::get<int>(data));
        return 0.0f;
    }
    std::string AsString() const { return kind() == ArgKind::String ? std::get<std::string>(data) : std::string(); }
    ObjectHandle AsObject() const { return kind() == ArgKind::Object ? std::get<ObjectHandle>(data) : ObjectHandle{}; }
};

}  // namespace vuvad
