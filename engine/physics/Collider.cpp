/*
 * Turns collider fields into Bullet shapes and answers questions about their geometry. Field
 * edits, enabling and destruction are passed on to the current physics system, if there is one; it
 * decides when a shape is rebuilt. Each collider type writes the fields its shape depends on into
 * a key, builds the shape at a given scale, and gives a volume for mass properties. The shapes
 * leave out the centre offset, which enters through the world centre when a pose is made.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad {
using namespace physics_detail;

namespace {

// Numbers colliders in the order they are constructed, starting at 1.
std::uint32_t gNextSerial = 1;

float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vector3 Abs(Vector3 v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Keeps Bullet's margin inside small boxes, where the default 0.04 would swallow them.
void FitBoxMargin(btBoxShape& box, Vector3 half) {
    // A smallest half extent of 0.05 gets a margin of 0.01; from 0.2 upwards the margin stays at
    // 0.04.
    const float smallest = std::min({half.x, half.y, half.z});
    box.setMargin(std::min(0.04f, smallest * 0.2f));
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A segment of no length would divide by zero below; either end is the answer.
    if (len2 <= 0.0f) return a;
    float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

Vector3 ClosestOnSphere(Vector3 c, float r, Vector3 p) {
    Vector3 d = p - c;
    // A point inside or on the surface is its own closest point, which also keeps a zero vector
    // from being normalised.
    if (d.sqrMagnitude() <= r * r) return p;
    return c + d.normalized() * r;
}

// Cylinder part of a capsule along `axis` of the scaled frame, and its radius.
void CapsuleDims(float radius, float height, int axis, Vector3 scale, float& r, float& cylinder) {
    Vector3 s = Abs(scale);
    const float along = axis == 0 ? s.x : (axis == 2 ? s.z : s.y);
    // The radius follows the larger of the two scales across the axis. For axis 0, radius 0.5,
    // height 4 and scale (1, 2, 1), r is 1 and the cylinder is 4 - 2 = 2.
    const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z));
    r = std::max(radius * across, 1e-4f);
    cylinder = std::max(0.0f, height * along - 2.0f * r);
}

// Bullet has a separate class for each axis, with y as the plain one. Choosing the class here
// saves wrapping the capsule in a rotated compound.
std::unique_ptr<btCollisionShape> MakeCapsule(int axis, float r, float cylinder) {
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

float CapsuleVolume(float r, float cylinder) { return kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r; }

struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

// Returns false and leaves `out` untouched when the name is unknown.
bool PrimitiveMesh(const std::string& name, MeshData& out) {
    if (name == "box" || name == "cube") {
        // The low three bits of i pick the sign on x, y and z: corner 5 is binary 101, so (0.5,
        // -0.5, 0.5). The triangle indices below depend on this numbering.
        for (int i = 0; i < 8; ++i)
            out.vertices.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        out.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return true;
    }
    if (name == "plane") {
        out.vertices = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
        out.triangles = {0, 2, 1, 1, 2, 3};
        return true;
    }
    if (name == "quad") {
        out.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
        out.triangles = {0, 2, 1, 1, 2, 3};
        return true;
    }
    return false;
}

}  // namespace

// Slots 5 to 7 belong to the centre, which leaves 0 to 4 for the fields of each type.
void WriteCenter(ColliderShapeKey& key, Vector3 center) {
    key.values[5] = center.x;
    key.values[6] = center.y;
    key.values[7] = center.z;
}

// ---- Collider ----

Collider::Collider() : state_(std::make_unique<ColliderState>()) { state_->serial = gNextSerial++; }

// The derived part is already gone here, so Forget must not call the collider's shape methods;
// they are pure virtual at this level.
Collider::~Collider() {
    if (auto* sys = PhysicsSystem::Current()) sys->Forget(*this);
}

void Collider::OnEffectiveEnabledChanged(bool nowEnabled) {
    auto* sys = PhysicsSystem::Current();
    if (!sys) return;
    if (nowEnabled) sys->Register(*this);
    else sys->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    // Assigning a ShapeField asks for a recheck even when the value is the same, so an unchanged
    // flag is filtered out first.
    if (trigger != isTrigger_) isTrigger_ = trigger;
}

void Collider::ShapeEdited() {
    if (auto* sys = PhysicsSystem::Current()) sys->Recheck(*this);
}

void Collider::OnDestroy() {
    if (auto* sys = PhysicsSystem::Current()) sys->ColliderDestroyed(*this);
}

// Once placed, the stored body is the answer, and null then means the collider moves with none.
// Before that the last known body is used if it still exists, and otherwise the hierarchy is
// searched.
Rigidbody* Collider::attachedRigidbody() const {
    const ColliderState& s = *state_;
    if (s.placement != Placement::None) return s.body;
    if (Rigidbody* last = s.lastBody.get()) return last;
    return gameObject().GetComponentInParent<Rigidbody>();
}

Vector3 Collider::worldCenter() const { return transform().TransformPoint(localCenter()); }

// Works before the collider has been placed: a shape is then built for this call alone and freed
// on return. When a built shape exists it is used as it is, so field edits not yet synced show
// only in the centre.
Bounds Collider::bounds() const {
    ShapeHolder temp;
    const btCollisionShape* shape = state_->shape.shape.get();
    if (!state_->shapeBuilt || !shape) {
        BuildShape(temp, transform().lossyScale(), false);
        shape = temp.shape.get();
    }
    Bounds b(worldCenter(), Vector3::zero());
    // With no shape at all the result is an empty box at the centre.
    if (!shape) return b;
    // Controllers stay upright whatever their object's rotation, as in their sweeps.
    Quaternion q = isController() ? Quaternion::Identity() : transform().rotation();
    btTransform pose(ToBt(q), ToBt(worldCenter()));
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

// The fallback for types without their own version, such as meshes: the result lies on or in the
// world box, which may be off the actual surface.
Vector3 Collider::ClosestPoint(Vector3 position) const { return bounds().ClosestPoint(position); }

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger_).Field("material", &Collider::material);
    t.Operation("SetTrigger", &Collider::SetTrigger);
}

// ---- SphereCollider ----

float SphereCollider::worldRadius() const { return radius * MaxAbs(transform().lossyScale()); }

Vector3 SphereCollider::ClosestPoint(Vector3 position) const {
    return ClosestOnSphere(worldCenter(), worldRadius(), position);
}

void SphereCollider::WriteShapeKey(ColliderShapeKey& key) const {
    key.values[0] = radius;
    WriteCenter(key, center);
}

void SphereCollider::BuildShape(ShapeHolder& out, Vector3 scale, bool) const {
    out.Reset();
    // The floor keeps a zero radius or scale from making a sphere of no size.
    out.shape = std::make_unique<btSphereShape>(std::max(radius * MaxAbs(scale), 1e-4f));
}

float SphereCollider::Volume(Vector3 scale) const {
    float r = radius * MaxAbs(scale);
    return 4.0f / 3.0f * kPi * r * r * r;
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Inherits<Collider>().Field("radius", &SphereCollider::radius).Field("center", &SphereCollider::center);
}

// ---- BoxCollider ----

Vector3 BoxCollider::ClosestPoint(Vector3 position) const {
    Vector3 c = worldCenter();
    Quaternion q = transform().rotation();
    Vector3 half = Vector3::Scale(Abs(size), Abs(transform().lossyScale())) * 0.5f;
    // Rotation is undone but scale is not, because the half extents already carry it. Clamping
    // leaves an inside point unchanged, so it comes back as itself.
    Vector3 local = Quaternion::Inverse(q) * (position - c);
    local = Vector3(Mathf::Clamp(local.x, -half.x, half.x), Mathf::Clamp(local.y, -half.y, half.y),
                    Mathf::Clamp(local.z, -half.z, half.z));
    return c + q * local;
}

void BoxCollider::WriteShapeKey(ColliderShapeKey& key) const {
    // ShapeField converts to its value but has no members of it, hence the get() calls.
    key.values[0] = size.get().x;
    key.values[1] = size.get().y;
    key.values[2] = size.get().z;
    WriteCenter(key, center);
}

void BoxCollider::BuildShape(ShapeHolder& out, Vector3 scale, bool) const {
    out.Reset();
    // Absolute values let a mirrored object or a negative size give the same box as the positive
    // one.
    Vector3 half = Vector3::Scale(Abs(size), Abs(scale)) * 0.5f;
    half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Setting the margin on a btBoxShape adjusts its inner extents, so the outer size stays as
    // given.
    FitBoxMargin(*box, half);
    out.shape = std::move(box);
}

float BoxCollider::Volume(Vector3 scale) const {
    Vector3 s = Vector3::Scale(Abs(size), Abs(scale));
    return s.x * s.y * s.z;
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Inherits<Collider>().Field("size", &BoxCollider::size).Field("center", &BoxCollider::center);
}

// ---- CapsuleCollider ----

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
    // Out-of-range directions fall to the nearest axis: -1 acts as x and 7 as z. BuildShape and
    // Volume clamp the same way, so all of them agree.
    const int axis = std::clamp(direction.get(), 0, 2);
    float r, cylinder;
    CapsuleDims(radius, height, axis, transform().lossyScale(), r, cylinder);
    Vector3 dir = axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
    Vector3 c = worldCenter();
    // Scale is already in the cylinder length, so the axis only needs rotating.
    Vector3 half = transform().rotation() * dir * (cylinder * 0.5f);
    a = c - half;
    b = c + half;
    worldRadius = r;
}

Vector3 CapsuleCollider::ClosestPoint(Vector3 position) const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    return ClosestOnSphere(ClosestOnSegment(a, b, position), r, position);
}

void CapsuleCollider::WriteShapeKey(ColliderShapeKey& key) const {
    key.values[0] = radius;
    key.values[1] = height;
    // The direction is stored unclamped, so a change from 2 to 3 counts as a new key although it
    // builds the same capsule.
    key.values[2] = static_cast<float>(direction);
    WriteCenter(key, center);
}

void CapsuleCollider::BuildShape(ShapeHolder& out, Vector3 scale, bool) const {
    out.Reset();
    const int axis = std::clamp(direction.get(), 0, 2);
    float r, cylinder;
    CapsuleDims(radius, height, axis, scale, r, cylinder);
    out.shape = MakeCapsule(axis, r, cylinder);
}

float CapsuleCollider::Volume(Vector3 scale) const {
    float r, cylinder;
    CapsuleDims(radius, height, std::clamp(direction.get(), 0, 2), scale, r, cylinder);
    return CapsuleVolume(r, cylinder);
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Inherits<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .Field("center", &CapsuleCollider::center);
}

// ---- MeshCollider ----

void MeshCollider::WriteShapeKey(ColliderShapeKey& key) const {
    key.values[0] = convex ? 1.0f : 0.0f;
    // Masked to 24 bits because a float holds every integer of that size exactly; a longer hash
    // would be rounded.
    key.values[1] = static_cast<float>(std::hash<std::string>{}(mesh) & 0xffffffu);
    key.values[2] = static_cast<float>(vertices.get().size());
    key.values[3] = static_cast<float>(triangles.get().size());
    // The arrays enter by address and count, not by content, so comparing keys costs the same for
    // any mesh size. The triangle address goes into dataSize as a plain number.
    key.data = vertices.get().data();
    key.dataSize = reinterpret_cast<std::size_t>(triangles.get().data());
}

// A mesh name takes precedence over the vertex and triangle fields. Without vertices the result is
// a tiny sphere, so the caller always gets a shape.
void MeshCollider::BuildShape(ShapeHolder& out, Vector3 scale, bool convexOnly) const {
    out.Reset();
    MeshData data;
    if (!mesh.get().empty()) {
        if (!PrimitiveMesh(mesh, data))
            Log::Error("MeshCollider on '" + gameObject().name() + "': no built-in mesh '" + mesh.get() +
                       "' (box, cube, plane, quad)");
    } else {
        data.vertices = vertices;
        data.triangles = triangles;
    }
    // Bullet does not check indices, so one outside the vertex list would make it read past the
    // array. A list that fails here falls back to the hull.
    bool trianglesOk = !data.triangles.empty() && data.triangles.size() % 3 == 0;
    for (int index : data.triangles)
        if (index < 0 || index >= static_cast<int>(data.vertices.size())) trianglesOk = false;
    if (data.vertices.empty()) {
        out.shape = std::make_unique<btSphereShape>(1e-4f);
        return;
    }
    if (convex || convexOnly || !trianglesOk) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which would otherwise run for every point;
        // recalcLocalAabb then does it once.
        for (Vector3 v : data.vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        out.shape = std::move(hull);
        return;
    }
    // Scale is baked into the vertices, so a change of scale needs a new shape.
    out.meshVertices.reserve(data.vertices.size() * 3);
    for (Vector3 v : data.vertices) {
        Vector3 s = Vector3::Scale(v, scale);
        out.meshVertices.insert(out.meshVertices.end(), {s.x, s.y, s.z});
    }
    // Bullet's vertex array keeps pointers and copies nothing. The indices and vertices must
    // therefore live in `out` beside the shape, and neither vector may grow after this, since
    // `data` ends with this call.
    out.meshIndices = data.triangles;
    out.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(data.vertices.size()), out.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The shape in turn points to meshArray, so `out` must keep that alive as long as the shape.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
}

// Uses the volume of the scaled bounding box as an estimate, which also works for open meshes that
// enclose nothing.
float MeshCollider::Volume(Vector3 scale) const {
    MeshData data;
    const std::vector<Vector3>* points = &vertices.get();
    if (!mesh.get().empty() && PrimitiveMesh(mesh, data)) points = &data.vertices;
    if (points->empty()) return 0.0f;
    Vector3 lo = Vector3::Scale((*points)[0], scale), hi = lo;
    for (Vector3 v : *points) {
        // Taking minimum and maximum after scaling keeps the box the right way round when a scale
        // is negative.
        lo = Vector3::Min(lo, Vector3::Scale(v, scale));
        hi = Vector3::Max(hi, Vector3::Scale(v, scale));
    }
    Vector3 s = hi - lo;
    // Flat meshes keep a little thickness so their volume is not zero: the 10 by 10 plane gives 10
    // * 0.001 * 10 = 0.1.
    return std::max(s.x, 1e-3f) * std::max(s.y, 1e-3f) * std::max(s.z, 1e-3f);
}

// Loading these fields goes through ShapeField assignment, so each one read from a scene also asks
// physics to recheck the collider.
void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    t.Inherits<Collider>()
        .Field("mesh", &MeshCollider::mesh)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles)
        .Field("convex", &MeshCollider::convex);
}

}  // namespace vuvad
