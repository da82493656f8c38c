/*
 * Freezes loose props and later releases them with a push. StartResting returns null for a prop
 * without a body, and KnockAway accepts that null and ignores it.
 */
#include "game/merge/KnockAway.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Names.h"

namespace GameData::MyScripts {

using namespace vuvad;

Rigidbody* StartResting(Component& prop) {
    Rigidbody* body = prop.GetComponent<Rigidbody>();
    if (body) body->isKinematic = true;
    return body;
}

void KnockAway(Rigidbody* body, const Collision& collision, float impulse) {
    GameObject* other = collision.gameObject();
    if (!body || !other || !other->CompareTag(Tags::Player)) return;
    // The body must be freed first, as a kinematic one does not respond to the impulse.
    body->isKinematic = false;
    body->AddForce(Vector3::forward() * impulse, ForceMode::Impulse);
}

}  // namespace GameData::MyScripts
