/*
 * Writes the tile's strength on its label at start; shatterGlass shows `Shrads` and hides
 * `tempGlass`, and repeating it leaves the same state.
 */
#include "game/finales/PowerTile.h"

#include "engine/math/NumberFormat.h"
#include "game/finales/StickManController.h"

namespace GameData::MyScripts {

void PowerTile::Start() {
    // Written once, so a powerLevel changed after Start does not appear on the label.
    if (numberTxt) numberTxt->SetText(vuvad::FormatFloat(powerLevel));
}

void PowerTile::shatterGlass() {
    if (Shrads) Shrads->SetActive(true);
    if (tempGlass) tempGlass->SetActive(false);
}

void PowerTile::Describe(vuvad::TypeBuilder<PowerTile>& t) {
    t.Field("powerLevel", &PowerTile::powerLevel)
        .Field("Shrads", &PowerTile::Shrads)
        .Field("tempGlass", &PowerTile::tempGlass)
        .Field("level", &PowerTile::level)
        .Field("numberTxt", &PowerTile::numberTxt)
        .Operation("shatterGlass", &PowerTile::shatterGlass);
}

}  // namespace GameData::MyScripts
