#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vuvad {

// FNV-1a over the bytes of what a run computed: equal runs give equal hashes.
class StateHasher {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ b[i]) * 1099511628211ull;
    }
    void Float(float f) { Bytes(&f, sizeof f); }
    void Int(int i) { Bytes(&i, sizeof i); }
    void Vec(Vector3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Quat(Quaternion q) {
        Float(q.x);
        Float(q.y);
        Float(q.z);
        Float(q.w);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 1469598103934665603ull;
};

// Says what of a registered component type's state a world hash covers; written once, where the
// type registers (a second call replaces the first).
void AddToWorldHash(const TypeInfo& type, std::function<void(const Component&, StateHasher&)> part);
template <class T>
void AddToWorldHash(void (*hash)(const T&, StateHasher&)) {
    const TypeInfo* type = TypeRegistry::Instance().Get<T>();
    assert(type && "register the type before hashing it");
    if (type) AddToWorldHash(*type, [hash](const Component& c, StateHasher& h) { hash(static_cast<const T&>(c), h); });
}

// A hash of the world's state for determinism checks: every active object in creation order and,
// on each, its components of the types that have a hash part, in the object's order.
std::uint64_t WorldHash();

}  // namespace vuvad
