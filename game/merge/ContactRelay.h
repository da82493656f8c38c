#pragma once
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace GameData::MyScripts {

// Course wiring: when an object tagged `tagToDetect` on `layersToDetect` enters this object's
// trigger (or hits its collider), or when Fire() runs (animation events), `onContact` runs with
// the object that touched bound as "other". Coins call their Collectable, box walls throw the ball
// back, pick-up points grant rewards.
class ContactRelay : public vuvad::Behaviour {
public:
    std::string tagToDetect = "Player";
    vuvad::LayerMask layersToDetect = -1;
    bool onTrigger = true;
    bool onCollision = false;
    bool once = false;
    vuvad::ActionList onContact;
    bool fired = false;

    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void Fire();
    // Runs the list with `other` as the object that touched (null: calls on or with it are skipped).
    void Relay(vuvad::GameObject* other);

    static void Describe(vuvad::TypeBuilder<ContactRelay>& t);

private:
    bool Accepts(const vuvad::GameObject& other) const;
};
VUVAD_TYPE(ContactRelay, "ContactRelay");

}  // namespace GameData::MyScripts
