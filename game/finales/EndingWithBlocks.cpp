/*
 * Counts a slot as cleared once the block piece on it has scattered; a slot without such a piece
 * stays uncleared.
 */
#include "game/finales/EndingWithBlocks.h"

#include "engine/core/GameObject.h"
#include "game/merge/DestructableCubePiece.h"

namespace GameData::MyScripts {

bool EndingWithBlocks::SlotCleared(const vuvad::GameObject& slot) const {
    auto* block = slot.GetComponent<DestructableCubePiece>();
    return block && block->scattered;
}

}  // namespace GameData::MyScripts
