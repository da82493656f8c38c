#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vuvad {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bit values as the game's data writes them.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<int>(set) & static_cast<int>(bits)) != 0;
}

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Sides the character controller touched during its last move.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasAny(CollisionFlags set, CollisionFlags bits) {
    return (static_cast<int>(set) & static_cast<int>(bits)) != 0;
}

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // from the other collider towards this one
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a contact callback learns about the other side. Valid during the callback; the object
// references read as null once their targets are destroyed.
struct Collision {
    GameObject* gameObject() const;  // the other rigid body's object, else the other collider's
    Transform* transform() const;
    Collider* collider() const;
    Rigidbody* rigidbody() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }

    Vector3 relativeVelocity;  // the other side's velocity minus ours, before the step
    std::vector<ContactPoint> contacts;

    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;  // valid until objects are destroyed at the end of the frame
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// A set of layers. Layer names come from a table the game fills; unknown names are -1.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names only (Default, TransparentFX, Ignore Raycast, Water, UI).
    static void ResetLayerNames();
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
};

// A layer mask in data: a bit value, a layer name or a list of layer names.
template <>
struct FieldCodec<LayerMask> {
    static const char* Name() { return "layer mask"; }
    static void Read(const Json& j, LayerMask& out, LoadContext& ctx);
};

// Constraints in data: a bit value, one name ("FreezeRotation") or a list of names.
template <>
struct FieldCodec<RigidbodyConstraints> {
    static const char* Name() { return "constraints"; }
    static void Read(const Json& j, RigidbodyConstraints& out, LoadContext& ctx);
};

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::RigidbodyInterpolation, "None", "Interpolate", "Extrapolate");
VUVAD_ENUM_NAMES(vuvad::CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic",
                 "ContinuousSpeculative");
