#pragma once
#include "game/finales/SlotRunFinale.h"

namespace GameData::MyScripts {

// The block finale: a row of numbered box blocks, hidden until the ball reaches the finale, which
// the ball smashes through until the block of its own value has been scattered.
class EndingWithBlocks : public SlotRunFinale {
public:
    static constexpr float kRunSpeed = 800.0f;
    EndingWithBlocks() : SlotRunFinale("EndingWithBlocks", kRunSpeed, true) {}
    static void Describe(vuvad::TypeBuilder<EndingWithBlocks>& t) { DescribeSlots(t); }

protected:
    bool SlotCleared(const vuvad::GameObject& slot) const override;
};
VUVAD_TYPE(EndingWithBlocks, "EndingWithBlocks");

}  // namespace GameData::MyScripts
