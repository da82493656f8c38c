/*
 * Lets a pin rest from the start and knocks it away on each collision, using the body that
 * `StartResting` returned.
 */
#include "game/merge/PinsScatter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/merge/KnockAway.h"

namespace GameData::MyScripts {

void PinsScatter::Start() { rb = StartResting(*this); }

void PinsScatter::OnCollisionEnter(const vuvad::Collision& collision) { KnockAway(rb.get(), collision, kKnockImpulse); }

void PinsScatter::Describe(vuvad::TypeBuilder<PinsScatter>&) {}

}  // namespace GameData::MyScripts
