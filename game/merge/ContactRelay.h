#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace GameData::MyScripts {

// One call a relay makes: operation `operation` of the component of type `component` found on
// `on`: "self", a child path of the relay's object ("Arm/Crate"), "other" (the object that touched,
// or one of its parents) or "scene" (the first active one). `arg` picks the argument: "none",
// "bool", "int", "float", "string", "other" (the object that touched) or "self".
struct RelayCall {
    std::string on = "self";
    std::string component;
    std::string operation;
    std::string arg = "none";
    bool boolArg = false;
    int intArg = 0;
    float floatArg = 0.0f;
    std::string stringArg;

    static void Describe(vuvad::TypeBuilder<RelayCall>& t);
};

// Course wiring: when an object tagged `tagToDetect` on `layersToDetect` enters this object's
// trigger (or hits its collider), or when Fire() runs (animation events), the calls are made in
// order. Coins call their Collectable, box walls throw the ball back, pick-up points grant rewards.
class ContactRelay : public vuvad::Behaviour {
public:
    std::string tagToDetect = "Player";
    vuvad::LayerMask layersToDetect = -1;
    bool onTrigger = true;
    bool onCollision = false;
    bool once = false;
    std::vector<RelayCall> calls;
    bool fired = false;

    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void Fire();
    // Makes the calls with `other` as the object that touched (null: calls on or with it are skipped).
    void Relay(vuvad::GameObject* other);

    static void Describe(vuvad::TypeBuilder<ContactRelay>& t);

private:
    bool Accepts(const vuvad::GameObject& other) const;
};

}  // namespace GameData::MyScripts
