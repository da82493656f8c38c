/*
 * A slot counts as cleared once its PinsAttackDealer has scattered; a slot without one never does.
 */
#include "game/finales/PinsHandler.h"

#include "engine/core/GameObject.h"
#include "game/finales/PinsAttackDealer.h"

namespace GameData::MyScripts {

bool PinsHandler::SlotCleared(const vuvad::GameObject& slot) const {
    auto* group = slot.GetComponent<PinsAttackDealer>();
    return group && group->scattered;
}

}  // namespace GameData::MyScripts
