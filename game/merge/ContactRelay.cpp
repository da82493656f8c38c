/*
 * Funnels trigger entries, collisions and direct Fire calls into Relay, which runs the action
 * list. The two physics paths check their own switch and the tag and layer filter first, while
 * Fire skips both. All three share the `fired` latch, so with `once` set a Fire also uses up the
 * later touch.
 */
#include "game/merge/ContactRelay.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace GameData::MyScripts {

using namespace vuvad;

bool ContactRelay::Accepts(const GameObject& other) const {
    return (tagToDetect.empty() || other.CompareTag(tagToDetect)) && layersToDetect.Contains(other.layer());
}

void ContactRelay::OnTriggerEnter(Collider& other) {
    if (!onTrigger) return;
    GameObject* who = &other.gameObject();
    // A collider may sit on a child of the moving object, so the body's object is the one
    // reported, and either of the two may pass the filter.
    if (Rigidbody* body = other.attachedRigidbody()) who = &body->gameObject();
    if (Accepts(other.gameObject()) || Accepts(*who)) Relay(who);
}

void ContactRelay::OnCollisionEnter(const Collision& collision) {
    if (!onCollision) return;
    GameObject* who = collision.gameObject();
    if (who && Accepts(*who)) Relay(who);
}

void ContactRelay::Fire() { Relay(nullptr); }

void ContactRelay::Relay(GameObject* other) {
    if (once && fired) return;
    // Set before the list runs, so an action that leads back here is refused when `once` is set.
    fired = true;
    onContact.Invoke(other);
}

void ContactRelay::Describe(TypeBuilder<ContactRelay>& t) {
    t.Field("tagToDetect", &ContactRelay::tagToDetect)
        .Field("layersToDetect", &ContactRelay::layersToDetect)
        .Field("onTrigger", &ContactRelay::onTrigger)
        .Field("onCollision", &ContactRelay::onCollision)
        .Field("once", &ContactRelay::once)
        .Field("onContact", &ContactRelay::onContact)
        .Operation("Fire", &ContactRelay::Fire);
}

}  // namespace GameData::MyScripts
