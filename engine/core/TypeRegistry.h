#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Value.h"

namespace vuvad {

class Component;
class LoadContext;
using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::string typeName;
    // Reads the field from data; `self` points at the type that declared the field.
    std::function<void(void* self, const Json& value, LoadContext& ctx)> read;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool hostCallable = false;
    std::function<void(Object& target, const Value& arg)> call;
    // Compares against a member pointer, so Invoke(&T::Op, ...) can find the registered name.
    std::function<bool(const void* memberPointer, std::size_t size)> matches;
    // Checks a constant argument set in data (Range, SceneName); false after reporting the error.
    std::function<bool(const Json& arg, LoadContext& ctx)> checkArgument;
};

// The frame updates a component class has (bits of FrameHook). A class that does not override
// an update is never visited for it.
namespace FrameHook {
inline constexpr std::uint8_t FixedUpdate = 1, Update = 2, LateUpdate = 4, All = 7;
}

template <class T>
constexpr std::uint8_t FrameHooksOf() {
    using Base = void (Component::*)();
    std::uint8_t hooks = 0;
    // An override we cannot name (protected, private) counts as one.
    if constexpr (!requires { &T::FixedUpdate; }) hooks |= FrameHook::FixedUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>) hooks |= FrameHook::FixedUpdate;
    if constexpr (!requires { &T::Update; }) hooks |= FrameHook::Update;
    else if constexpr (!std::is_same_v<decltype(&T::Update), Base>) hooks |= FrameHook::Update;
    if constexpr (!requires { &T::LateUpdate; }) hooks |= FrameHook::LateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>) hooks |= FrameHook::LateUpdate;
    return hooks;
}

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for plain records
    std::uint8_t frameHooks = FrameHook::All;
    // Dense number of a registered component type (lookups by type use it); none for the rest.
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
    std::size_t index = kNoIndex;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<void*(void*)> toBase;         // declaring type pointer -> base pointer
    std::function<void*(Object*)> fromObject;   // for engine objects: the object as this type, or null

    const FieldInfo* FindField(std::string_view fieldName) const;
    // Finds the field along the base chain and reads it into `self` (a pointer to this type).
    bool ReadField(void* self, std::string_view fieldName, const Json& value, LoadContext& ctx) const;
    const OperationInfo* FindOperation(std::string_view opName) const;
    // Overloads share a name; picks the one taking `arg` (None = no argument).
    const OperationInfo* FindOperation(std::string_view opName, ArgKind arg) const;
    bool IsA(const TypeInfo& other) const;
    std::vector<std::string> FieldNames() const;
};

template <class T>
class TypeBuilder;

// Registers a class under the name data knows it by. Written once, on one line at namespace scope
// beside the class in its header:
//
//     VUVAD_TYPE(Ball, "Ball");
//
// The build collects a library's lines into vuvad::registered::<library>() (in the generated
// "registered/<library>.h"), which the library's set-up calls: no second list names the type, and a
// type only data refers to cannot be left out by the linker. A base class named here is registered
// before the classes that inherit it, whatever the order of the lines.
#define VUVAD_TYPE(Type, name) \
    [[maybe_unused]] constexpr const char* VuvadTypeName(std::type_identity<Type>) { return name; }

template <class T>
concept NamedType = requires { { VuvadTypeName(std::type_identity<T>{}) } -> std::same_as<const char*>; };

// Every component class registers once; this is the only place strings find code.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    TypeInfo& Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Get() const {
        static const TypeInfo* known = nullptr;  // registrations are never undone
        if (!known) known = Find(std::type_index(typeid(T)));
        return known;
    }
    std::vector<const TypeInfo*> All() const;

    // The description of a plain record (a struct with a static Describe), built on first use.
    template <class T>
    static const TypeInfo& Record();

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::size_t componentTypes_ = 0;
};

}  // namespace vuvad

#include "engine/core/FieldCodec.h"

namespace vuvad {

namespace detail {

template <class A>
using ArgBase = std::remove_cvref_t<A>;

template <class A>
constexpr ArgKind ArgKindOf() {
    using B = ArgBase<A>;
    if constexpr (std::is_same_v<B, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<B, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<B, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<B, std::string>) return ArgKind::String;
    else return ArgKind::Object;
}

template <class A>
ArgBase<A> ConvertArg(const Value& v) {
    using B = ArgBase<A>;
    if constexpr (std::is_same_v<B, bool>) return v.AsBool();
    else if constexpr (std::is_same_v<B, int>) return v.AsInt();
    else if constexpr (std::is_same_v<B, float>) return v.AsFloat();
    else if constexpr (std::is_same_v<B, std::string>) return v.AsString();
    else if constexpr (std::is_pointer_v<B>) {
        return dynamic_cast<B>(ObjectTable::Resolve(v.AsObject()));
    } else {
        // Ref<X>
        using X = std::remove_pointer_t<decltype(std::declval<B>().get())>;
        return B(dynamic_cast<X*>(ObjectTable::Resolve(v.AsObject())));
    }
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Fields and operations of a registered base class apply to this type too.
    template <class Base>
    TypeBuilder& Inherits() {
        static_assert(std::is_base_of_v<Base, T>);
        if constexpr (NamedType<Base>) TypeRegistry::Instance().Register<Base>(VuvadTypeName(std::type_identity<Base>{}));
        info_.base = TypeRegistry::Instance().Get<Base>();
        if (!info_.base) info_.base = &TypeRegistry::Record<Base>();
        info_.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        return *this;
    }

    template <class F, class C>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        lastIsOperation_ = false;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<F>::Name();
        f.read = [member](void* self, const Json& value, LoadContext& ctx) {
            C& target = static_cast<C&>(*static_cast<T*>(self));
            FieldCodec<F>::Read(value, target.*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Limits the field or operation argument declared last, a number, to [min, max]: data outside
    // is refused where it is loaded, so the game and the lint both see the error.
    TypeBuilder& Range(double min, double max) {
        if (lastIsOperation_)
            return CheckArgument([min, max](const Json& arg, LoadContext& ctx) { return detail::InRange(arg, min, max, ctx); });
        FieldInfo& f = info_.fields.back();
        f.read = [inner = std::move(f.read), min, max](void* self, const Json& value, LoadContext& ctx) {
            if (detail::InRange(value, min, max, ctx)) inner(self, value, ctx);
        };
        return *this;
    }
    // Limits the field declared last, a list, to at most `count` entries.
    TypeBuilder& MaxItems(std::size_t count) {
        FieldInfo& f = info_.fields.back();
        f.read = [inner = std::move(f.read), count](void* self, const Json& value, LoadContext& ctx) {
            if (detail::WithinCount(value, count, ctx)) inner(self, value, ctx);
        };
        return *this;
    }
    // The field or operation argument declared last names a scene: it must be one of the build
    // list's (an argument may also give its place in the list).
    TypeBuilder& SceneName() {
        if (lastIsOperation_) return CheckArgument(&detail::IsBuiltScene);
        FieldInfo& f = info_.fields.back();
        f.read = [inner = std::move(f.read)](void* self, const Json& value, LoadContext& ctx) {
            if (detail::IsBuiltScene(value, ctx)) inner(self, value, ctx);
        };
        return *this;
    }

    template <class R, class C, class... A>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...)) {
        return AddOperation(std::move(name), fn, false);
    }
    template <class R, class C, class... A>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...) const) {
        return AddOperation(std::move(name), fn, false);
    }
    // Reachable from the host application's messages (one string argument).
    template <class R, class C, class A>
    TypeBuilder& HostOperation(std::string name, R (C::*fn)(A)) {
        return AddOperation(std::move(name), fn, true);
    }

private:
    TypeBuilder& CheckArgument(std::function<bool(const Json&, LoadContext&)> check) {
        OperationInfo& op = info_.operations.back();
        op.checkArgument = [inner = std::move(op.checkArgument), check = std::move(check)](const Json& arg,
                                                                                           LoadContext& ctx) {
            return (!inner || inner(arg, ctx)) && check(arg, ctx);
        };
        return *this;
    }

    template <class Fn>
    TypeBuilder& AddOperation(std::string name, Fn fn, bool hostCallable) {
        lastIsOperation_ = true;
        OperationInfo op;
        op.name = std::move(name);
        op.hostCallable = hostCallable;
        op.arg = ArgOf(fn);
        op.call = [fn](Object& target, const Value& arg) { CallWith(fn, dynamic_cast<T&>(target), arg); };
        op.matches = [fn](const void* other, std::size_t size) {
            return size == sizeof(fn) && std::memcmp(other, &fn, sizeof(fn)) == 0;
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }

    template <class R, class C, class... A>
    static constexpr ArgKind ArgOf(R (C::*)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        if constexpr (sizeof...(A) == 0) return ArgKind::None;
        else return detail::ArgKindOf<A...>();
    }
    template <class R, class C, class... A>
    static constexpr ArgKind ArgOf(R (C::*)(A...) const) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        if constexpr (sizeof...(A) == 0) return ArgKind::None;
        else return detail::ArgKindOf<A...>();
    }

    template <class R, class C, class... A>
    static void CallWith(R (C::*fn)(A...), T& self, const Value& arg) {
        if constexpr (sizeof...(A) == 0) (void)arg, (static_cast<C&>(self).*fn)();
        else (static_cast<C&>(self).*fn)(detail::ConvertArg<A...>(arg));
    }
    template <class R, class C, class... A>
    static void CallWith(R (C::*fn)(A...) const, T& self, const Value& arg) {
        if constexpr (sizeof...(A) == 0) (void)arg, (static_cast<const C&>(self).*fn)();
        else (static_cast<const C&>(self).*fn)(detail::ConvertArg<A...>(arg));
    }

    TypeInfo& info_;
    bool lastIsOperation_ = false;
};

template <class T>
TypeInfo& TypeRegistry::Register(std::string name) {
    // Registering twice keeps the first description: live components point at it.
    if (auto it = byType_.find(std::type_index(typeid(T))); it != byType_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        info->frameHooks = FrameHooksOf<T>();
        info->index = componentTypes_++;
    }
    if constexpr (std::is_base_of_v<Object, T>) {
        info->fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    }
    TypeInfo& ref = *info;
    byType_[ref.type] = &ref;
    byName_[name] = std::move(info);
    TypeBuilder<T> builder(ref);
    if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) T::Describe(builder);
    return ref;
}

template <class T>
const TypeInfo& TypeRegistry::Record() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = typeid(T).name();
        i.type = std::type_index(typeid(T));
        TypeBuilder<T> builder(i);
        T::Describe(builder);
        return i;
    }();
    return info;
}

template <class T>
void detail::ReadRecord(const Json& j, T& out, LoadContext& ctx) {
    detail::ReadRecordFields(TypeRegistry::Record<T>(), &out, j, ctx);
}

}  // namespace vuvad
