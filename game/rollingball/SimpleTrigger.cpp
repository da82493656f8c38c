/*
 * Lets only objects with the chosen tag through, then sets the zone's active state and runs its
 * bindings.
 */
#include "game/rollingball/SimpleTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace RollingBall::MyScripts {

void SimpleTrigger::OnTriggerEnter(vuvad::Collider& other) {
    if (other.gameObject().tag() != tagToDetect) return;
    // Done before the bindings run, so they find the zone already off and one of them may switch
    // it on again.
    gameObject().SetActive(!disableOnTriggering);
    onTriggers.Invoke();
}

void SimpleTrigger::Describe(vuvad::TypeBuilder<SimpleTrigger>& t) {
    t.Field("tagToDetect", &SimpleTrigger::tagToDetect)
        .Field("disableOnTriggering", &SimpleTrigger::disableOnTriggering)
        .Field("onTriggers", &SimpleTrigger::onTriggers);
}

}  // namespace RollingBall::MyScripts
