#pragma once
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace GameData::MyScripts {

// A trigger volume that runs scene-set actions when the player's ball enters or leaves it (the
// patches' power-up points and gap triggers, the plus/minus gates' sides).
class SimpleTrigger : public vuvad::Behaviour {
public:
    std::vector<std::string> tagsToDetect{"Player"};
    vuvad::LayerMask layerToDetect;
    vuvad::ActionList onTriggerEnter;
    vuvad::ActionList onTriggerExit;
    vuvad::Ref<vuvad::GameObject> _otherObject;

    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    static bool IsInLayerMask(const vuvad::GameObject& object, vuvad::LayerMask mask);
    // The player's own ball, as opposed to a swallowed ball following it (which wears the player's
    // tag and layer): zones that act once per pass react to this one only.
    static bool IsLeadBall(const vuvad::GameObject& object);
    void DisableOtherObject();
    void WatchVideoToPowerUp(const std::string& powerUpName);

    static void Describe(vuvad::TypeBuilder<SimpleTrigger>& t);

private:
    bool Detects(const vuvad::GameObject& object) const;
};
VUVAD_TYPE(SimpleTrigger, "SimpleTrigger");

}  // namespace GameData::MyScripts
