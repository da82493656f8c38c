/*
 * Holds a prop still from Start and hands its collisions to the shared knock rule, with the body
 * found at start and a fixed impulse.
 */
#include "game/merge/BlocksScatter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/merge/KnockAway.h"

namespace GameData::MyScripts {

void BlocksScatter::Start() { rb = StartResting(*this); }

void BlocksScatter::OnCollisionEnter(const vuvad::Collision& collision) { KnockAway(rb.get(), collision, kKnockImpulse); }

void BlocksScatter::Describe(vuvad::TypeBuilder<BlocksScatter>&) {}

}  // namespace GameData::MyScripts
