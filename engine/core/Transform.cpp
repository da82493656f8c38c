/*
 * Keeps a tree of local poses and derives world poses from it on demand. Pose and parent changes
 * call Touch, which takes a fresh number from one global counter and lists the transform in the
 * feeds. World compares the newest number between a transform and its root with the one its cached
 * pose was made for. World-space setters convert their value into the parent's space and store it
 * as a local one. New code that writes a local field or the parent link must therefore call Touch,
 * or descendants keep returning stale poses.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TransformFeed.h"

namespace vuvad {
namespace {
// Starts at the version a new transform holds, so the first Touch hands out 2 and no two touches
// share a number. It is a plain integer without a lock, so transforms must not be changed from
// several threads at once.
std::uint64_t gVersionCounter = 1;
}

void Transform::Touch() {
    version_ = ++gVersionCounter;
    TransformFeed::Note(*this);
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = Quaternion::Normalize(q);
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

// The world pose in one walk down from the root: each level is composed as
// p = p + r * (s * local position), r = r * local rotation, s = s * local scale.
Transform::WorldPose Transform::World() const {
    // Chains of up to 32 levels stay on the stack. At the 33rd transform the first 32 are copied
    // into the vector and the rest are appended, so the chain is contiguous in both cases.
    constexpr int kInline = 32;
    const Transform* inlineChain[kInline];
    std::vector<const Transform*> deep;
    int n = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        if (n < kInline) inlineChain[n] = t;
        else {
            if (deep.empty()) deep.assign(inlineChain, inlineChain + kInline);
            deep.push_back(t);
        }
        ++n;
    }
    const Transform* const* chain = deep.empty() ? inlineChain : deep.data();
    // Versions only grow: the newest along the chain names the pose it gives.
    std::uint64_t newest = 0;
    for (int i = 0; i < n; ++i) newest = std::max(newest, chain[i]->version_);
    // worldAt_ starts at 0 and versions at 1, so a first call never matches. Re-parenting touches
    // the moved transform, so a new chain brings a newer number even if the new parent has not
    // changed for a long time.
    if (newest == worldAt_) return world_;
    const Transform& root = *chain[n - 1];
    WorldPose w{root.localPosition_, root.localRotation_, root.localScale_};
    for (int i = n - 2; i >= 0; --i) {
        const Transform& t = *chain[i];
        // Position goes first because it needs the parent's rotation and scale, which the next two
        // lines overwrite. With an unrotated root at x = 10 and scale 2, a child at local x = 3
        // lands at 10 + 2 * 3 = 16.
        w.position = w.position + w.rotation * Vector3::Scale(w.scale, t.localPosition_);
        w.rotation = w.rotation * t.localRotation_;
        w.scale = Vector3::Scale(w.scale, t.localScale_);
    }
    world_ = w;
    worldAt_ = newest;
    return w;
}

Vector3 Transform::position() const { return parent_ ? World().position : localPosition_; }

Quaternion Transform::rotation() const { return parent_ ? World().rotation : localRotation_; }

Vector3 Transform::lossyScale() const { return parent_ ? World().scale : localScale_; }

void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse has to be multiplied on the left
    // to get the local part.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    if (parent_) {
        SetRotation(q);
        SetPosition(p);
        return;
    }
    localRotation_ = Quaternion::Normalize(q);
    localPosition_ = p;
    Touch();  // one change, not two
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldPose w = World();
    return w.position + w.rotation * Vector3::Scale(w.scale, local);
}

namespace {
// An axis scaled to zero has no inverse; returning 0 keeps that division from putting infinities
// or NaN into a stored pose.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const WorldPose w = World();
    // Undoes TransformPoint in reverse order: offset, rotation, then scale. World x = 16 under an
    // unrotated origin at 10 with scale 2 gives (16 - 10) / 2 = 3.
    Vector3 v = Quaternion::Inverse(w.rotation) * (world - w.position);
    Vector3 s = w.scale;
    return Vector3(SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z));
}

Vector3 Transform::TransformVector(Vector3 local) const {
    const WorldPose w = World();
    return w.rotation * Vector3::Scale(w.scale, local);
}

void Transform::Translate(Vector3 delta, Space space) {
    // Self turns the delta but does not scale it, so a delta of length 1 moves one world unit even
    // under a scaled parent.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's; quaternion products do not commute, so the order matters.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 forward = worldTarget - position();
    // The limit is on the squared length: a target nearer than a millionth of a unit gives no
    // usable direction, and the rotation stays as it is.
    if (forward.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself. SetParent relies on that
// to refuse a transform as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Transform::SetParent: '" + gameObject().name() + "' cannot become a child of its own descendant '" +
                   parent->gameObject().name() + "'");
        return;
    }
    // Read before the link changes; afterwards these calls would answer for the new parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * worldRot);
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            Vector3 ps = parent_->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's
            // scale is 0 the old size cannot be kept and the local scale becomes 0.
            localScale_ = Vector3(SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z));
        } else {
            localRotation_ = worldRot;
            localPosition_ = worldPos;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values stay the same, because the new parent alone changes the
    // world pose of this transform and its descendants.
    Touch();
    gameObject().RefreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    // Empty parts are skipped, so "A//B" means "A/B", and an empty path returns this transform.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // The first child with the name is taken and the search never backs up: with two children
        // named A, of which only the second has a B, "A/B" gives null.
        for (Transform* c : current->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    // Clamped after the removal, so size() is the last slot. Moving A to 5 in A B C leaves B C,
    // clamps the index to 2 and gives B C A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // SetParent erases each child from children_, which would invalidate a loop running over that
    // vector directly.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

std::uint64_t Transform::hierarchyVersion() const {
    std::uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->version_);
    return v;
}

}  // namespace vuvad
