/*
 * Finds described types by name or C++ type and reads JSON values into their fields. A record goes
 * key by key: ReadRecordFields opens a path scope for the key, and ReadField searches the type and
 * then its bases for the field and runs that field's reader. The number, range, count, scene,
 * component and asset helpers check single values. They report problems through the LoadContext
 * and signal failure by returning false or null, so the caller decides whether to go on.
 */
#include "engine/core/TypeRegistry.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"

namespace vuvad {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "?";
}

TypeRegistry& TypeRegistry::Instance() {
    // Built on first use, so code that runs during static initialization in another source file
    // can already use the registry, whatever the initialization order.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // Goes from the derived type to its bases, so a derived field hides a base field of the same
    // name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

bool TypeInfo::ReadField(void* self, std::string_view fieldName, const Json& value, LoadContext& ctx) const {
    void* p = self;
    for (const TypeInfo* t = this; t; t = t->base) {
        for (auto& f : t->fields)
            if (f.name == fieldName) {
                f.read(p, value, ctx);
                // True means that the name is known, not that the value was accepted; a bad value
                // is left for the field's reader to report through ctx.
                return true;
            }
        if (!t->base) break;
        // A base's reader expects a pointer to the base part, which can lie at another address
        // than the derived object. p therefore moves up together with t, and stays as it is when
        // the type gives no conversion.
        p = t->toBase ? t->toBase(p) : p;
    }
    return false;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view opName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& op : t->operations)
            if (op.name == opName) return &op;
    return nullptr;
}

// Name and argument kind must both match, so a derived operation with another kind does not hide a
// matching one in a base.
const OperationInfo* TypeInfo::FindOperation(std::string_view opName, ArgKind arg) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& op : t->operations)
            if (op.name == opName && op.arg == arg) return &op;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Comparing the C++ type as well as the address lets two descriptions of the same type match.
    // A type also counts as itself.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other || t->type == other.type) return true;
    return false;
}

// Derived fields come before base fields, and a name declared at both levels appears twice.
std::vector<std::string> TypeInfo::FieldNames() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields) out.push_back(f.name);
    return out;
}

void LoadContext::ExpectKind(const char* expected, const Json& got) { detail::ExpectKind(*this, expected, got); }

// Takes JSON integers only: 2.0 is refused because it is parsed as a floating-point number, and
// 3000000000 because it is above 2147483647. On failure out keeps its old value.
bool LoadContext::ReadInt(const Json& value, int& out) {
    // An unsigned number above the signed range would read as a negative one.
    const bool fits = value.is_number_unsigned() ? value.get<unsigned long long>() <= INT32_MAX
                                                 : value.is_number_integer() && value.get<long long>() >= INT32_MIN &&
                                                       value.get<long long>() <= INT32_MAX;
    if (fits) {
        out = static_cast<int>(value.get<long long>());
        return true;
    }
    ExpectKind("a 32-bit integer", value);
    return false;
}

bool LoadContext::ReadFloat(const Json& value, float& out) {
    // A double beyond a float's range would turn into an infinity (or worse) on conversion.
    if (value.is_number()) {
        // Integers are accepted too. The result is rounded to the nearest float, so 16777217 is
        // stored as 16777216.
        double d = value.get<double>();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
            out = static_cast<float>(d);
            return true;
        }
    }
    ExpectKind("a number (finite, within a float's range)", value);
    return false;
}

namespace detail {

const char* JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

void ExpectKind(LoadContext& ctx, const char* expected, const Json& got) {
    std::string shown = got.dump();
    // A dump of more than 40 characters is cut to 37 plus three dots, so a large object or array
    // cannot flood the message.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    ctx.Error(std::string("expected ") + expected + ", got " + JsonKindName(got) + " " + shown);
}

// The caller's out must have room for maxCount floats. Values are stored as they are read, so a
// bad entry at index 2 leaves the first two already written; countOut is set only on success.
bool ReadFloats(const Json& value, float* out, std::size_t minCount, std::size_t maxCount, LoadContext& ctx,
                std::size_t* countOut) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        std::string want = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " to " +
                                                                                 std::to_string(maxCount);
        ExpectKind(ctx, ("an array of " + want + " numbers").c_str(), value);
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        PathScope scope(ctx, std::to_string(i));
        if (!ctx.ReadFloat(value[i], out[i])) return false;
    }
    if (countOut) *countOut = value.size();
    return true;
}

bool InRange(const Json& value, double min, double max, LoadContext& ctx) {
    if (!value.is_number()) return true;  // the field's own reader reports the kind
    double d = value.get<double>();
    // Both ends belong to the range: for 0 to 1, the values 0 and 1 pass and 1.5 is reported.
    if (d >= min && d <= max) return true;
    ctx.Error(fmt::format("{} is outside the field's range {} to {}", value.dump(), min, max));
    return false;
}

bool WithinCount(const Json& value, std::size_t count, LoadContext& ctx) {
    // Checks the length alone: a value that is not an array passes, and so does an array of
    // exactly count entries.
    if (!value.is_array() || value.size() <= count) return true;
    ctx.Error(fmt::format("{} entries; the field holds at most {}", value.size(), count));
    return false;
}

bool IsBuiltScene(const Json& value, LoadContext& ctx) {
    // Without a build list (a test's bare engine) there is nothing to check against.
    const auto& scenes = Engine::Instance().scenes();
    if (scenes.buildList().empty()) return true;
    if (value.is_number_integer()) {
        const long long index = value.get<long long>();
        // With three scenes in the list, 0 to 2 pass, while -1 and 3 are reported.
        if (index >= 0 && index < static_cast<long long>(scenes.buildList().size())) return true;
        ctx.Error(fmt::format("scene number {} is not in the build list (0 to {})", value.dump(),
                              scenes.buildList().size() - 1));
        return false;
    }
    // An empty name passes unchecked, as does a value that is neither an integer nor a string;
    // this function judges scenes, not JSON kinds.
    if (!value.is_string() || value.get<std::string>().empty()) return true;
    if (scenes.BuildIndexOf(value.get<std::string>()) >= 0) return true;
    ctx.Error("scene '" + value.get<std::string>() + "' is not in the build list");
    return false;
}

void ReadRecordFields(const TypeInfo& info, void* self, const Json& value, LoadContext& ctx) {
    if (!value.is_object()) return ExpectKind(ctx, "an object", value);
    for (auto& [key, v] : value.items()) {
        PathScope scope(ctx, key);
        // An unknown key is reported and the loop moves on to the next one, so a single misspelt
        // key does not stop the rest of the record from being read.
        if (!info.ReadField(self, key, v, ctx)) ctx.Error("unknown field '" + key + "'");
    }
}

Component* FindComponentOn(GameObject& object, std::string_view typeName,
                           const std::function<bool(Component*)>& accepts, LoadContext& ctx) {
    for (auto& c : object.components()) {
        if (!accepts(c.get())) continue;
        // The name must match the component's own type exactly, so a derived component is not
        // found under its base's name. With an empty name the first component that accepts() lets
        // through is taken.
        if (typeName.empty() || (c->typeInfo() && c->typeInfo()->name == typeName)) return c.get();
    }
    if (typeName.empty()) ctx.Error("object '" + object.name() + "' has no component of the field's type");
    else ctx.Error("object '" + object.name() + "' has no component '" + std::string(typeName) + "' of the field's type");
    return nullptr;
}

// The result has lost its static type, so the caller must cast it back to the type it passed as
// type_index. Null means that the error has already been reported.
std::shared_ptr<void> LoadAssetOrError(std::type_index type, const char* kindName, const Json& value,
                                       LoadContext& ctx) {
    if (!value.is_string()) {
        ExpectKind(ctx, "an asset name", value);
        return nullptr;
    }
    std::string error;
    auto asset = Resources::Load(type, value.get<std::string>(), &error);
    if (!asset) ctx.Error(std::string("no ") + kindName + " '" + value.get<std::string>() + "': " + error);
    return asset;
}

}  // namespace detail
}  // namespace vuvad
