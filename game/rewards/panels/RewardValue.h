#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game::rewards {

// One segment of the reward wheel: the coin multiplier it pays when the pointer stops over it.
// The segment's own angle (its local z rotation) is where it sits under the pointer's swing.
class RewardValue : public vuvad::Behaviour {
public:
    int multiplierValue = 1;

    static void Describe(vuvad::TypeBuilder<RewardValue>& t) { t.Field("multiplierValue", &RewardValue::multiplierValue); }
};
VUVAD_TYPE(RewardValue, "RewardValue");

}  // namespace game::rewards
