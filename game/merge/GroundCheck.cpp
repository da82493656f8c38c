/*
 * Logs what the object's trigger contacts are and detaches it from its parent when it leaves one
 * on the ground layer. Both handlers compare with the constant kGroundCheckLayer, so changing
 * groundLayer alters only the logged text.
 */
#include "game/merge/GroundCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace GameData::MyScripts {

using namespace vuvad;

void GroundCheck::OnTriggerEnter(Collider& other) {
    if (other.gameObject().layer() == kGroundCheckLayer) Log::Info("Ground Check");
    else Log::Info("Ground nai milla" + other.gameObject().name() + "  " + std::to_string(groundLayer.value));
}

void GroundCheck::OnTriggerExit(Collider& other) {
    if (other.gameObject().layer() != kGroundCheckLayer) return;
    transform().SetParent(nullptr, true);
    Log::Info("Fail Level Here");
}

void GroundCheck::Describe(TypeBuilder<GroundCheck>& t) { t.Field("groundLayer", &GroundCheck::groundLayer); }

}  // namespace GameData::MyScripts
