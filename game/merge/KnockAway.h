#pragma once
#include "engine/core/Component.h"

namespace vuvad {
class Rigidbody;
}

namespace GameData::MyScripts {

// The shared rule of the loose props: kinematic at start; a touch of the player frees the body and
// knocks it along the world forward axis.
vuvad::Rigidbody* StartResting(vuvad::Component& prop);
void KnockAway(vuvad::Rigidbody* body, const vuvad::Collision& collision, float impulse);

}  // namespace GameData::MyScripts
