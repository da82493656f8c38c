/*
 * Turns physics trigger callbacks into scene-set action lists. An object passes only with a listed
 * tag, a layer in the mask, the Player tag and a BallController. The object that entered is
 * remembered until it leaves, so that actions run in between can act on it.
 */
#include "game/infinite/SimpleTrigger.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "game/common/Names.h"
#include "game/merge/BallController.h"
#include "game/rewards/Callbacks.h"

namespace GameData::MyScripts {

using namespace vuvad;

bool SimpleTrigger::IsInLayerMask(const GameObject& object, LayerMask mask) {
    const int layer = object.layer();
    return layer >= 0 && layer < 32 && mask.Contains(layer);
}

bool SimpleTrigger::IsLeadBall(const GameObject& object) {
    return object.CompareTag(Tags::Player) && object.GetComponent<BallController>() != nullptr;
}

// The player's trail balls wear its tag and layer; only the lead ball counts.
bool SimpleTrigger::Detects(const GameObject& object) const {
    // An empty list detects nothing, and so does one without the Player tag, because IsLeadBall
    // demands that tag as well.
    return std::find(tagsToDetect.begin(), tagsToDetect.end(), object.tag()) != tagsToDetect.end() &&
           IsInLayerMask(object, layerToDetect) && IsLeadBall(object);
}

void SimpleTrigger::OnTriggerEnter(Collider& other) {
    if (!Detects(other.gameObject())) return;
    // Stored before the actions run, because an enter action may be DisableOtherObject, which
    // needs it.
    _otherObject = &other.gameObject();
    onTriggerEnter.Invoke();
}

void SimpleTrigger::OnTriggerExit(Collider& other) {
    if (!Detects(other.gameObject())) return;
    // Cleared before the exit actions run, so DisableOtherObject does nothing when called from
    // onTriggerExit.
    _otherObject.Reset();
    onTriggerExit.Invoke();
}

void SimpleTrigger::DisableOtherObject() {
    if (_otherObject) _otherObject->SetActive(false);
}

void SimpleTrigger::WatchVideoToPowerUp(const std::string& powerUpName) {
    game::rewards::Callbacks::RequestRewardedVideo(powerUpName, "SimpleTrigger.WatchVideoToPowerUp");
}

void SimpleTrigger::Describe(TypeBuilder<SimpleTrigger>& t) {
    t.Field("tagsToDetect", &SimpleTrigger::tagsToDetect)
        .Field("layerToDetect", &SimpleTrigger::layerToDetect)
        .Field("onTriggerEnter", &SimpleTrigger::onTriggerEnter)
        .Field("onTriggerExit", &SimpleTrigger::onTriggerExit)
        .Operation("DisableOtherObject", &SimpleTrigger::DisableOtherObject)
        .Operation("WatchVideoToPowerUp", &SimpleTrigger::WatchVideoToPowerUp);
}

}  // namespace GameData::MyScripts
