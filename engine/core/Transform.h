/*
 * Stores a local pose together with the links to a parent and to children, and offers world-space
 * reading and writing on top. Euler angles and direction vectors are converted to or from the
 * quaternion on each call, so the quaternion is the only stored orientation. SetParent keeps both
 * ends of a link in step. The friend classes can reach the private state directly and so have to
 * keep the same rules, above all that a changed pose or parent needs a Touch.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vuvad {

// World takes a move or turn along the world's axes, Self along the transform's own.
enum class Space { World, Self };

// Position, rotation and scale of an object, relative to its parent. Every object has exactly one.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    // The per-axis product of the scales up to the root. It cannot express the skew a turned child
    // would get under an uneven parent scale.
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // Rotates a fixed axis by the world rotation alone, so scale does not change the length of the
    // result.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Applies rotation only and keeps the length; TransformVector adds scale, and TransformPoint
    // adds scale and position.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose unless worldPositionStays is false. Refuses cycles.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // This is the live list in sibling order. SetParent and SetSiblingIndex edit it, so copy it
    // before a loop that re-parents or reorders.
    const std::vector<Transform*>& children() const { return children_; }
    // "Child/Grandchild": direct children by name, inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Changes whenever this transform or any ancestor moves or is re-parented.
    std::uint64_t hierarchyVersion() const;
    // Counts this transform's own changes; a moved ancestor shows only in hierarchyVersion().
    std::uint64_t version() const { return version_; }

    // Describes no fields or operations, so the pose is not reachable by name through the type's
    // description.
    static void Describe(TypeBuilder<Transform>&) {}

private:
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    WorldPose World() const;
    void Touch();
    friend class GameObject;
    friend class Engine;
    friend class TransformFeed;
    Vector3 localPosition_ = Vector3::zero();
    // SetLocalRotation normalizes what it stores here, which keeps rounding errors from piling up
    // over many Rotate calls.
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t version_ = 1;
    std::uint32_t feedBits_ = 0;  // the transform feeds that list it
    mutable WorldPose world_{};   // the last world pose worked out, and the version it is for
    // Mutable because the const World() refreshes the cache. Reading the world pose of a parented
    // transform can therefore write memory, and reads from several threads need a lock outside.
    mutable std::uint64_t worldAt_ = 0;
};
VUVAD_TYPE(Transform, "Transform");

}  // namespace vuvad
