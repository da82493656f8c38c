#pragma once
#include "game/finales/SlotRunFinale.h"

namespace GameData::MyScripts {

// The pins finale: the ball rushes down a line of numbered pin groups (PinsAttackDealer),
// knocking over every group it is worth, and stops once the group of its own value has fallen.
class PinsHandler : public SlotRunFinale {
public:
    static constexpr float kRunSpeed = 1000.0f;
    PinsHandler() : SlotRunFinale("PinsHandler", kRunSpeed, false) {}
    static void Describe(vuvad::TypeBuilder<PinsHandler>& t) { DescribeSlots(t); }

protected:
    bool SlotCleared(const vuvad::GameObject& slot) const override;
};
VUVAD_TYPE(PinsHandler, "PinsHandler");

}  // namespace GameData::MyScripts
