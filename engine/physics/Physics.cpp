/*
 * Holds the physics settings shared between scenes and answers ray and sphere queries against the
 * running physics world. Setters edit one shared Settings object, and those that change which
 * pairs may meet have the current PhysicsSystem filter its pairs again. Queries sync the world
 * first, then let Bullet fill a collector that filters twice, by whole object and then by single
 * collider, and sort the results so their order is repeatable. Without a current system, settings
 * are still stored and queries find nothing. Layer and constraint names from data files are turned
 * into bits here too.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad {
using namespace physics_detail;

namespace physics_detail {

// Built on first use and returned by reference, so callers edit the one shared copy in place.
Settings& GetSettings() {
    static Settings settings;
    return settings;
}

// Pairs are stored low serial first, so argument order does not matter: serials 9 and 4 look up
// (4, 9). The binary search needs the list sorted, which IgnoreCollision maintains.
bool PairIgnored(const Collider& a, const Collider& b) {
    const auto& list = GetSettings().ignoredPairs;
    std::uint32_t x = a.state().serial, y = b.state().serial;
    if (x > y) std::swap(x, y);
    return std::binary_search(list.begin(), list.end(), std::make_pair(x, y));
}

}  // namespace physics_detail

// ---- Collision, RaycastHit ----

Collider* Collision::collider() const { return collider_.get(); }
Rigidbody* Collision::rigidbody() const { return rigidbody_.get(); }

// The body comes before the collider, so a contact with a child collider of a body reports the
// body's object. Null when neither reference yields anything.
GameObject* Collision::gameObject() const {
    if (Rigidbody* b = rigidbody_.get()) return &b->gameObject();
    if (Collider* c = collider_.get()) return &c->gameObject();
    return nullptr;
}

Transform* Collision::transform() const {
    GameObject* go = gameObject();
    return go ? &go->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// Prefers the body's transform for the same reason as Collision::gameObject; null for a hit
// without a collider.
Transform* RaycastHit::transform() const {
    if (Rigidbody* b = rigidbody()) return &b->transform();
    return collider ? &collider->transform() : nullptr;
}

// ---- layers ----

namespace {

// Slots not set here stay empty, which means unnamed.
std::array<std::string, 32> BuiltInLayerNames() {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = BuiltInLayerNames();
    return names;
}

}  // namespace

// Returns -1 for an unknown name. The empty name is refused first, as it would otherwise match the
// first unnamed slot, 3 with the built-in names. If two layers share a name, the lower number
// wins.
int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) {
        Log::Error("LayerMask::SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { LayerNames() = BuiltInLayerNames(); }

// Unknown names add nothing to the mask. "Water" and "UI" are layers 4 and 5, so together they
// give 16 | 32 = 48.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
}

// Accepts raw bits, one layer name or a list of names. A bad number or single name reports an
// error and leaves `out` as it was; a list still stores the names that resolved. ["Default", "UI"]
// gives 1 | 32 = 33.
void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& out, LoadContext& ctx) {
    auto layerOf = [&ctx](const Json& name) -> int {
        if (!name.is_string()) {
            detail::ExpectKind(ctx, "a layer name", name);
            return -1;
        }
        int layer = LayerMask::NameToLayer(name.get<std::string>());
        if (layer < 0) ctx.Error("no layer named '" + name.get<std::string>() + "'");
        return layer;
    };
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        // The range covers signed and unsigned 32-bit spellings, so -1 and 4294967295 both end up
        // as the mask with every bit set.
        if (v < INT32_MIN || v > UINT32_MAX) return detail::ExpectKind(ctx, "a 32-bit layer mask", j);
        out.value = static_cast<int>(static_cast<std::uint32_t>(v));
    } else if (j.is_string()) {
        if (int layer = layerOf(j); layer >= 0) out.value = 1 << layer;
    } else if (j.is_array()) {
        int mask = 0;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, std::to_string(i));
            if (int layer = layerOf(j[i]); layer >= 0) mask |= 1 << layer;
        }
        out.value = mask;
    } else {
        detail::ExpectKind(ctx, "a layer mask (number, layer name or list of names)", j);
    }
}

namespace {

// The combined names are sums of the single bits: FreezePosition is 2 + 4 + 8 = 14, FreezeRotation
// is 16 + 32 + 64 = 112, and FreezeAll is both, 126.
const std::map<std::string, int, std::less<>>& ConstraintNames() {
    static const std::map<std::string, int, std::less<>> names = {
        {"None", 0},          {"FreezePositionX", 2}, {"FreezePositionY", 4}, {"FreezePositionZ", 8},
        {"FreezeRotationX", 16}, {"FreezeRotationY", 32}, {"FreezeRotationZ", 64}, {"FreezePosition", 14},
        {"FreezeRotation", 112}, {"FreezeAll", 126}};
    return names;
}

}  // namespace

// Takes the same three forms as the layer mask reader and treats errors the same way. Names
// resolve to their bits, with -1 for failure because 0 is the valid result for "None".
void FieldCodec<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& out, LoadContext& ctx) {
    auto bitsOf = [&ctx](const Json& name) -> int {
        if (!name.is_string()) {
            detail::ExpectKind(ctx, "a constraint name", name);
            return -1;
        }
        auto it = ConstraintNames().find(name.get<std::string>());
        if (it == ConstraintNames().end()) {
            ctx.Error("unknown constraint '" + name.get<std::string>() +
                      "'; expected FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, "
                      "FreezeAll or None");
            return -1;
        }
        return it->second;
    };
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        // 126 has exactly the bits 2 to 64 set, so anything outside them is refused: 3 fails
        // because of its bit 1, while 6 passes as X and Y position.
        if (v < 0 || (v & ~126LL) != 0) return ctx.Error("constraint bits must be a combination of 2, 4, ... 64");
        out = static_cast<RigidbodyConstraints>(v);
    } else if (j.is_string()) {
        if (int bits = bitsOf(j); bits >= 0) out = static_cast<RigidbodyConstraints>(bits);
    } else if (j.is_array()) {
        int bits = 0;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, std::to_string(i));
            // A failed name must stay out of the OR, since -1 would set every bit.
            if (int b = bitsOf(j[i]); b >= 0) bits |= b;
        }
        out = static_cast<RigidbodyConstraints>(bits);
    } else {
        detail::ExpectKind(ctx, "constraints (bits, a name or a list of names)", j);
    }
}

// ---- settings ----

Vector3 Physics::gravity() { return GetSettings().gravity; }
void Physics::SetGravity(Vector3 gravity) { GetSettings().gravity = gravity; }
bool Physics::queriesHitTriggers() { return GetSettings().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { GetSettings().queriesHitTriggers = hit; }

// Writes both halves of the matrix to keep it symmetric: ignoring layers 8 and 9 clears bit 9 of
// entry 8 and bit 8 of entry 9.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be in 0..31");
        return;
    }
    auto& masks = GetSettings().layerMasks;
    // Kept for comparison, so a call that changes nothing does not refilter every pair.
    const auto before = masks;
    auto set = [&](int a, int b) {
        if (ignore) masks[static_cast<std::size_t>(a)] &= ~(1u << b);
        else masks[static_cast<std::size_t>(a)] |= 1u << b;
    };
    set(layerA, layerB);
    set(layerB, layerA);
    if (masks != before)
        if (auto* sys = PhysicsSystem::Current()) sys->RefilterAll();
}

// Reading one entry is enough because the matrix is symmetric. Layers outside 0..31 count as not
// ignored, without an error.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
    return (GetSettings().layerMasks[static_cast<std::size_t>(layerA)] & (1u << layerB)) == 0;
}

void Physics::ResetLayerCollisionMatrix() {
    GetSettings().layerMasks.fill(0xffffffffu);
    if (auto* sys = PhysicsSystem::Current()) sys->RefilterAll();
}

// Pairs are keyed by collider serials, not pointers. lower_bound both finds an existing pair and
// gives the place to insert a new one, so the list stays sorted for PairIgnored.
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    auto& list = GetSettings().ignoredPairs;
    std::uint32_t x = a.state().serial, y = b.state().serial;
    if (x > y) std::swap(x, y);
    auto key = std::make_pair(x, y);
    auto it = std::lower_bound(list.begin(), list.end(), key);
    const bool present = it != list.end() && *it == key;
    // Leaves when the pair is already in the wanted state. This prevents duplicates and ensures
    // that erase below gets an iterator to a real entry.
    if (ignore == present) return;
    if (ignore) list.insert(it, key);
    else list.erase(it);
    if (auto* sys = PhysicsSystem::Current()) sys->RefilterAll();
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) { return PairIgnored(a, b); }

void Physics::SyncTransforms() {
    if (auto* sys = PhysicsSystem::Current()) sys->SyncWorld();
}

// ---- queries ----

namespace {

// An explicit Collide overrides the global setting; UseGlobal follows it.
bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && GetSettings().queriesHitTriggers);
}

Collider* ResultCollider(const btCollisionObject* object, int partId, int index) {
    const Proxy* p = ProxyOf(object);
    return p ? PartOf(*p, partId, index) : nullptr;
}

// The coarse filter, run per Bullet object. layerBits joins the layers of all colliders in a body,
// so a body with parts on layers 0 and 8 passes a mask for layer 8 alone; ColliderInMask then
// decides for the part actually hit.
bool Accepts(const Proxy* p, int layerMask, bool triggers) {
    if (!p) return false;
    if (p->kind == ProxyKind::Trigger && !triggers) return false;
    return (p->layerBits & static_cast<std::uint32_t>(layerMask)) != 0;
}

// The & 31 keeps the shift within 32 bits whatever the layer value.
bool ColliderInMask(const Collider& c, int layerMask) {
    return (static_cast<std::uint32_t>(layerMask) & (1u << (static_cast<unsigned>(c.state().layer) & 31u))) != 0;
}

// Gathers ray hits in one of two modes: the nearest only, or every one when `all` is set. Hits
// arrive in no useful order, so CastRay sorts them.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        btScalar fraction;
        btVector3 normal;
    };
    int layerMask;
    bool triggers;
    bool all;
    std::vector<Hit> hits;

    RayCollector(int mask, bool hitTriggers, bool collectAll) : layerMask(mask), triggers(hitTriggers), all(collectAll) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), layerMask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResultCollider(r.m_collisionObject, part, index);
        // Returning the bound unchanged means a rejected part does not hide colliders behind it.
        if (!c || !ColliderInMask(*c, layerMask)) return m_closestHitFraction;
        // A local normal needs only the object's rotation, since a direction has no position.
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        // The bound is not lowered here, so Bullet goes on reporting farther objects.
        if (all) {
            hits.push_back({c, r.m_hitFraction, normal});
            return m_closestHitFraction;
        }
        // Replaces the earlier hit and lowers the bound, so Bullet skips whatever lies farther and
        // the nearest hit remains.
        hits.assign(1, {c, r.m_hitFraction, normal});
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Keeps the ray's end finite: an infinite length times a zero direction component would be NaN.
// Colliders farther away than this are not found.
constexpr float kMaxRayLength = 1.0e6f;

// Shared by the Raycast overloads and RaycastAll. Gives an empty list without a system, for a zero
// direction, or for a distance that is not positive; the negated comparison catches NaN as well.
std::vector<RaycastHit> CastRay(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers, bool all) {
    std::vector<RaycastHit> out;
    auto* sys = PhysicsSystem::Current();
    Vector3 dir = direction.normalized();
    if (!sys || dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return out;
    sys->SyncWorld();
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCollector collector(layerMask, HitsTriggers(triggers), all);
    sys->world().rayTest(from, to, collector);
    for (const auto& h : collector.hits) {
        RaycastHit hit;
        hit.collider = h.collider;
        // Bullet's fraction is relative to the capped length, not maxDistance: 0.25 along a 40
        // unit ray is 10 units.
        hit.distance = h.fraction * length;
        hit.point = origin + dir * hit.distance;
        hit.normal = FromBt(h.normal).normalized();
        out.push_back(hit);
    }
    // Equal distances fall back to creation order, so the result does not depend on the order in
    // which Bullet visited the objects.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->state().serial < b.collider->state().serial;
    });
    return out;
}

// Collects the colliders that touch a temporary query object. One collider can be added several
// times, once per contact point, and OverlapSphere removes the repeats.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    int layerMask;
    bool triggers;
    std::vector<Collider*> found;

    OverlapCollector(const btCollisionObject* q, int mask, bool hitTriggers)
        : query(q), layerMask(mask), triggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), layerMask, triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // Contact distance is negative when shapes overlap, and Bullet may also report points that
        // are merely close; only a gap up to 1e-4 counts as touching.
        if (cp.getDistance() > 1e-4f) return 0;
        // Bullet may pass the query object on either side, so the other side is the one to name.
        const bool queryFirst = w0->getCollisionObject() == query;
        Collider* c = queryFirst ? ResultCollider(w1->getCollisionObject(), part1, index1)
                                 : ResultCollider(w0->getCollisionObject(), part0, index0);
        if (c && ColliderInMask(*c, layerMask)) found.push_back(c);
        return 0;
    }
};

}  // namespace

// `hit` is written only on success and keeps its old contents on a miss.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    auto hits = CastRay(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return CastRay(origin, direction, maxDistance, layerMask, triggers, true);
}

// Tests a temporary sphere that is never added to the world, so nothing needs removing afterwards.
// The shape lives on the stack and must outlast the contact test, as the query object only points
// to it.
std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    auto* sys = PhysicsSystem::Current();
    // Refuses negative and NaN radii. Zero is allowed and raised to 1e-4 below, which makes it
    // nearly a point test.
    if (!sys || !(radius >= 0.0f)) return {};
    sys->SyncWorld();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector(&query, layerMask, HitsTriggers(triggers));
    sys->world().contactTest(&query, collector);
    auto& found = collector.found;
    // Sorting must come before unique, which drops only neighbouring repeats: serials 7, 3, 7
    // become 3, 7, 7 and then 3, 7.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->state().serial < b->state().serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Runs the full overlap query, so it costs as much as OverlapSphere and follows the same radius
// and trigger rules.
bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace vuvad
