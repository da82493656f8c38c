/*
 * Converts JSON values into typed C++ fields, with the FieldCodec specialisation picked at compile
 * time from the field's type. Errors go to the LoadContext rather than back to the caller, and a
 * failed scalar read leaves the field's earlier value in place. Lists recurse into the codec of
 * their element type and records go through detail::ReadRecord. A Ref may name an object that is
 * not there yet, so its codec queues a closure that fills the field later. The closure keeps the
 * field's raw address, so a destination must not move until the deferred work has run.
 */
#pragma once
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace vuvad {

using Json = nlohmann::json;
struct TypeInfo;
template <class T>
class TypeBuilder;

// Names of an enumeration's values, in order: specialise with VUVAD_ENUM_NAMES.
template <class E>
struct EnumNames;

// A name's position in the list is taken as the enumerator's value, so the enumeration must count
// up from 0 without gaps and the names must follow its order. With the names Off, On, the text
// "On" is found at index 1 and cast to the enumerator of value 1.
#define VUVAD_ENUM_NAMES(E, ...)                                        \
    template <>                                                         \
    struct vuvad::EnumNames<E> {                                        \
        static constexpr std::array<const char*, std::size({__VA_ARGS__})> names{__VA_ARGS__}; \
    }

// Declared without a body, so a field of an unsupported type fails to compile instead of being
// skipped at load time.
template <class T>
struct FieldCodec;

namespace detail {
const char* JsonKindName(const Json& j);
void ReadRecordFields(const TypeInfo& info, void* self, const Json& value, LoadContext& ctx);
void ExpectKind(LoadContext& ctx, const char* expected, const Json& got);
GameObject* ResolveOrNull(const Json& value, LoadContext& ctx);
Component* FindComponentOn(GameObject& object, std::string_view typeName,
                           const std::function<bool(Component*)>& accepts, LoadContext& ctx);
// The result has lost its type. The asset codec casts it back to the T whose type_index it passed
// in, so the object behind the pointer must really be of that type.
std::shared_ptr<void> LoadAssetOrError(std::type_index type, const char* kindName, const Json& value, LoadContext& ctx);
// Defined with the type registry, which owns record descriptions.
template <class T>
void ReadRecord(const Json& j, T& out, LoadContext& ctx);
// Callers use `out` only when this returns true. Those that accept several lengths pass countOut
// or preset the array, because the length decides what the numbers mean.
bool ReadFloats(const Json& value, float* out, std::size_t minCount, std::size_t maxCount, LoadContext& ctx,
                std::size_t* countOut = nullptr);
// Checks of TypeBuilder's Range, MaxItems and SceneName; false after reporting the error.
bool InRange(const Json& value, double min, double max, LoadContext& ctx);
bool WithinCount(const Json& value, std::size_t count, LoadContext& ctx);
bool IsBuiltScene(const Json& value, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static void Read(const Json& j, bool& out, LoadContext& ctx) {
        // Only true and false are accepted; the numbers 0 and 1 are reported as errors.
        if (j.is_boolean()) out = j.get<bool>();
        else detail::ExpectKind(ctx, "a boolean", j);
    }
};

template <>
struct FieldCodec<int> {
    static const char* Name() { return "int"; }
    static void Read(const Json& j, int& out, LoadContext& ctx) { ctx.ReadInt(j, out); }
};

template <>
struct FieldCodec<float> {
    static const char* Name() { return "float"; }
    static void Read(const Json& j, float& out, LoadContext& ctx) { ctx.ReadFloat(j, out); }
};

template <>
struct FieldCodec<double> {
    static const char* Name() { return "double"; }
    static void Read(const Json& j, double& out, LoadContext& ctx) {
        // Whole numbers pass as well, since is_number covers both kinds. Infinity and NaN are
        // refused, so they cannot spread into later arithmetic.
        if (j.is_number() && std::isfinite(j.get<double>())) out = j.get<double>();
        else detail::ExpectKind(ctx, "a finite number", j);
    }
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static void Read(const Json& j, std::string& out, LoadContext& ctx) {
        if (j.is_string()) out = j.get<std::string>();
        else detail::ExpectKind(ctx, "a string", j);
    }
};

template <>
struct FieldCodec<Vector2> {
    static const char* Name() { return "Vector2"; }
    static void Read(const Json& j, Vector2& out, LoadContext& ctx) {
        float f[2];
        if (detail::ReadFloats(j, f, 2, 2, ctx)) out = Vector2(f[0], f[1]);
    }
};

template <>
struct FieldCodec<Vector3> {
    static const char* Name() { return "Vector3"; }
    static void Read(const Json& j, Vector3& out, LoadContext& ctx) {
        float f[3];
        if (detail::ReadFloats(j, f, 3, 3, ctx)) out = Vector3(f[0], f[1], f[2]);
    }
};

template <>
struct FieldCodec<Vector4> {
    static const char* Name() { return "Vector4"; }
    static void Read(const Json& j, Vector4& out, LoadContext& ctx) {
        float f[4];
        if (detail::ReadFloats(j, f, 4, 4, ctx)) out = Vector4(f[0], f[1], f[2], f[3]);
    }
};

// Three numbers are Euler degrees; four are x, y, z, w.
template <>
struct FieldCodec<Quaternion> {
    static const char* Name() { return "Quaternion"; }
    static void Read(const Json& j, Quaternion& out, LoadContext& ctx) {
        float f[4];
        std::size_t n = 0;
        if (!detail::ReadFloats(j, f, 3, 4, ctx, &n)) return;
        // The count picks the meaning: [0, 90, 0] gives n = 3 and is converted from degrees, while
        // [0, 0, 0, 1] gives n = 4 and is used as components. With three numbers f[3] was never
        // set, so it must not be read on that branch.
        out = n == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]);
    }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static const char* Name() { return "Color"; }
    static void Read(const Json& j, Color& out, LoadContext& ctx) {
        if (j.is_string()) {
            auto c = Color::FromHex(j.get<std::string>());
            if (c) out = *c;
            else ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + j.get<std::string>() + "\"");
            return;
        }
        // Alpha starts at 1, so [1, 0, 0] becomes opaque red.
        float f[4] = {0, 0, 0, 1};
        if (detail::ReadFloats(j, f, 3, 4, ctx)) out = Color(f[0], f[1], f[2], f[3]);
    }
};

// [[time, value], ...] or [[time, value, inTangent, outTangent], ...]
template <>
struct FieldCodec<AnimationCurve> {
    static const char* Name() { return "AnimationCurve"; }
    static void Read(const Json& j, AnimationCurve& out, LoadContext& ctx) {
        if (!j.is_array()) return detail::ExpectKind(ctx, "an array of keys", j);
        // Keys collect in a local curve that replaces `out` only if every key was good, so one bad
        // key never leaves a half-read curve behind.
        AnimationCurve curve;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, std::to_string(i));
            // Tangents start at 0, so the short key [0.5, 1] gets flat tangents on both sides.
            float f[4] = {0, 0, 0, 0};
            std::size_t n = 0;
            // The range 2 to 4 also lets three numbers through, which would be an in tangent
            // without an out tangent, so that count is refused here.
            if (!detail::ReadFloats(j[i], f, 2, 4, ctx, &n) || n == 3) {
                if (n == 3) ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent]");
                ok = false;
                // Carries on after a bad key so that one load reports all of them.
                continue;
            }
            curve.AddKey(Keyframe{f[0], f[1], f[2], f[3]});
        }
        if (ok) out = curve;
    }
};

template <class T>
    requires std::is_enum_v<T>
struct FieldCodec<T> {
    static const char* Name() { return "enum"; }
    static void Read(const Json& j, T& out, LoadContext& ctx) {
        const auto& names = EnumNames<T>::names;
        if (j.is_string()) {
            auto s = j.get<std::string>();
            // The comparison is exact, case included. The index of the match becomes the value.
            for (std::size_t i = 0; i < names.size(); ++i)
                if (s == names[i]) {
                    out = static_cast<T>(i);
                    return;
                }
            std::string list;
            for (auto* n : names) list += std::string(list.empty() ? "" : ", ") + n;
            ctx.Error("unknown value \"" + s + "\"; expected one of: " + list);
        } else if (j.is_number_integer() && j.get<long long>() >= 0 &&
                   j.get<long long>() < static_cast<long long>(names.size())) {
            // The range was checked as long long before this narrowing. With three names, 2 is
            // accepted, while 3 and -1 fall through to the error below.
            out = static_cast<T>(j.get<int>());
        } else {
            detail::ExpectKind(ctx, "an enumeration name", j);
        }
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static const char* Name() { return "list"; }
    static void Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) return detail::ExpectKind(ctx, "an array", j);
        // The old elements go to the context instead of being freed here, because a Ref among them
        // may already have queued a closure holding its address. Moving the vector hands over its
        // buffer, so those addresses stay the same.
        if (!out.empty()) ctx.Retire(std::make_shared<std::vector<T>>(std::move(out)));
        out.clear();
        // All elements are created before any is read. Growing the vector between reads could
        // reallocate it and leave queued closures pointing at freed memory.
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, std::to_string(i));
            out.emplace_back();
        }
        // Elements are read in place, so deferred reference fix-ups can keep their addresses.
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, std::to_string(i));
            // A scalar element that fails to read keeps its default value, so the list still has
            // as many entries as the JSON array and later indices do not shift.
            FieldCodec<T>::Read(j[i], out[i], ctx);
        }
    }
};

// A reference to an object of the same file: "id" or "id/Child/Path"; null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    static const char* Name() { return "reference"; }
    static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        // Cleared first, so null, a wrong kind or a failed lookup all end as an empty reference,
        // unlike scalars, which keep their old value.
        out.Reset();
        if (j.is_null()) return;
        if (!j.is_string()) return detail::ExpectKind(ctx, "a reference string or null", j);
        Ref<T>* target = &out;
        // The closure owns a copy because it runs later, when the JSON passed in may be gone.
        Json copy = j;
        ctx.Defer([target, copy](LoadContext& c) {
            auto [text, typeName] = DataReference::Parse(copy.get<std::string>());
            GameObject* object = c.ResolveObject(text);
            if (!object) return;
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = Ref<T>(object);
            } else {
                // The dynamic_cast test also accepts classes derived from T. The cast is repeated
                // on the result because the T part of a component may sit at a different address
                // than its Component part.
                Component* found = detail::FindComponentOn(
                    *object, typeName, [](Component* comp) { return dynamic_cast<T*>(comp) != nullptr; }, c);
                if (found) *target = Ref<T>(dynamic_cast<T*>(found));
            }
        });
    }
};

// A shared asset loaded by name through the resource loaders ("audio/click", "Ghost_Shader").
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static const char* Name() { return "asset"; }
    static void Read(const Json& j, std::shared_ptr<T>& out, LoadContext& ctx) {
        out.reset();
        if (j.is_null()) return;
        auto p = detail::LoadAssetOrError(std::type_index(typeid(T)), AssetKindName<T>(), j, ctx);
        // A null result stays null through the cast, so a failed load leaves the field empty.
        out = std::static_pointer_cast<T>(p);
    }
};

// Plain records: a struct with a static Describe(TypeBuilder<T>&), read from a JSON object.
template <class T>
    requires(std::is_class_v<T> && !std::is_base_of_v<Object, T> && requires(TypeBuilder<T>& b) { T::Describe(b); })
struct FieldCodec<T> {
    static const char* Name() { return "record"; }
    // `out` is passed on directly, not through a temporary, so a Ref inside the record is queued
    // with its final address.
    static void Read(const Json& j, T& out, LoadContext& ctx) { detail::ReadRecord(j, out, ctx); }
};

}  // namespace vuvad
