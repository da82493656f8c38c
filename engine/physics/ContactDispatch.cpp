/*
 * Turns one touching pair into callbacks on the components of both its sides. Dispatch sends
 * trigger events straight out with the other collider; for a contact it first fills a Collision
 * from the receiving side's point of view, and skips a side where nobody listens. Callbacks may
 * destroy or switch off objects midway, so liveness is checked again between components and
 * between sides.
 */
#include "engine/physics/ContactDispatch.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace vuvad::physics_detail {
namespace {

// The physics components' registered types, looked up when the system starts.
std::array<const TypeInfo*, 6> gPhysicsTypes{};

// A component without type info counts as a listener, so its object still gets a Collision.
bool IsPhysicsComponent(const Component& c) {
    const TypeInfo* type = c.typeInfo();
    if (!type) return false;
    for (const TypeInfo* k : gPhysicsTypes)
        if (type == k) return true;
    return false;
}

template <class Fn>
void DeliverTo(GameObject& go, Fn& fn) {
    if (go.IsPendingDestroy() || !go.activeInHierarchy()) return;
    const auto& components = go.components();
    // The size is read anew each turn, so a callback may add components during the walk.
    for (std::size_t i = 1; i < components.size(); ++i) {  // 0 is the transform
        Component* comp = components[i].get();
        if (comp->IsPendingDestroy() || !comp->awoken()) continue;
        fn(*comp);
        // A callback may have switched the object off; its remaining components then miss this
        // event.
        if (!go.activeInHierarchy()) return;
    }
}

// The collider's object and its body's object hear about it; disabled components too, so that
// a contact can switch one on.
template <class Fn>
void Deliver(Collider& c, Rigidbody* body, Fn fn) {
    GameObject& go = c.gameObject();
    DeliverTo(go, fn);
    if (body && &body->gameObject() != &go) DeliverTo(body->gameObject(), fn);
}

// The physics components hear nothing: an object with only those needs no Collision built.
bool Listens(const GameObject& go) {
    if (go.IsPendingDestroy() || !go.activeInHierarchy()) return false;
    const auto& components = go.components();
    for (std::size_t i = 1; i < components.size(); ++i)
        if (!IsPhysicsComponent(*components[i])) return true;
    return false;
}
bool Listens(const Collider& c, const Rigidbody* body) {
    return Listens(c.gameObject()) || (body && &body->gameObject() != &c.gameObject() && Listens(body->gameObject()));
}

void FillCollision(Collision& col, Collider& self, Collider& other, Rigidbody* otherBody, Vector3 relative,
                   const std::vector<RawContact>& contacts, std::uint32_t begin, std::uint32_t count, float sign) {
    col.collider_ = Ref<Collider>(&other);
    col.rigidbody_ = Ref<Rigidbody>(otherBody);
    col.relativeVelocity = relative;
    col.contacts.clear();
    for (std::uint32_t k = begin; k < begin + count; ++k) {
        const RawContact& rc = contacts[k];
        col.contacts.push_back({rc.point, rc.normal * sign, rc.separation, &self, &other});
    }
}

}  // namespace

ContactDispatcher::ContactDispatcher() {
    const TypeRegistry& r = TypeRegistry::Instance();
    gPhysicsTypes = {r.Get<SphereCollider>(), r.Get<BoxCollider>(), r.Get<CapsuleCollider>(),
                     r.Get<MeshCollider>(), r.Get<CharacterController>(), r.Get<Rigidbody>()};
}

Collision& ContactDispatcher::TakeScratch() {
    if (scratchDepth_ >= scratch_.size()) scratch_.emplace_back();
    return scratch_[scratchDepth_++];
}

// The velocity from before the solver ran, so callbacks see the speed of impact and not the
// rebound; a side without a body counts as still.
Vector3 VelocityOf(const Rigidbody* b) { return b ? b->state().velocityBeforeStep : Vector3::zero(); }

void ContactDispatcher::Dispatch(const PairRecord& r, EventType type, const std::vector<RawContact>& contacts) {
    if (r.dead) return;
    Collider& a = *r.a;
    Collider& b = *r.b;
    if (r.kind == 1) {
        auto call = [type](Collider& other) {
            return [type, &other](Component& comp) {
                if (type == EventType::Enter) comp.OnTriggerEnter(other);
                else if (type == EventType::Stay) comp.OnTriggerStay(other);
                else comp.OnTriggerExit(other);
            };
        };
        Deliver(a, r.ra, call(b));
        // The first side's callbacks may have ended the pair, so dead is read again. r.rb is read
        // only now too, as it turns null when its body is forgotten.
        if (!r.dead) Deliver(b, r.rb, call(a));
        return;
    }
    // The tracker copies points for enters and stays only, so an exit must not read through its
    // old contactBegin.
    const std::uint32_t count = type == EventType::Exit ? 0 : r.count;
    const Vector3 va = VelocityOf(r.ra), vb = VelocityOf(r.rb);
    Collision& col = TakeScratch();
    auto send = [type, &col](Component& comp) {
        if (type == EventType::Enter) comp.OnCollisionEnter(col);
        else if (type == EventType::Stay) comp.OnCollisionStay(col);
        else comp.OnCollisionExit(col);
    };
    if (Listens(a, r.ra)) {
        // Each side gets the other's velocity minus its own, and a normal towards itself. With a
        // moving at 3 along x and b still, a is told -3 and b is told 3; stored normals point to
        // a, hence 1 here and -1 for b.
        FillCollision(col, a, b, r.rb, vb - va, contacts, r.contactBegin, count, 1.0f);
        Deliver(a, r.ra, send);
    }
    if (!r.dead && Listens(b, r.rb)) {
        FillCollision(col, b, a, r.ra, va - vb, contacts, r.contactBegin, count, -1.0f);
        Deliver(b, r.rb, send);
    }
    col.collider_.Reset();
    col.rigidbody_.Reset();
    --scratchDepth_;
}

}  // namespace vuvad::physics_detail
