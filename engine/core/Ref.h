#pragma once
#include <cassert>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace vuvad {

// A handle that reads as null once its target is destroyed. Never hold raw pointers across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : ObjectHandle{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    T* get() const {
        Object* o = ObjectTable::Resolve(handle_);
        // A handle made by hand (FromHandle) may name an object of another type.
        assert((!o || dynamic_cast<T*>(o)) && "a Ref names an object of another type");
        return static_cast<T*>(o);
    }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing a null or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return handle_ == other.handle_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    ObjectHandle handle() const { return handle_; }
    void Reset() { handle_ = {}; }
    static Ref FromHandle(ObjectHandle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

private:
    ObjectHandle handle_;
};

// Checked down-cast: null when the target is absent or not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace vuvad
