#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// Puts the boxes of every box wall below it on the debris layer, which the player's ball passes
// through: a broken wall's boxes tumble where it stood instead of being shoved ahead of the ball
// and wedging it against the next wall (where it would never touch that wall at all). The walls
// themselves still stop a ball that is too small: their trigger reaches out in front of the boxes.
class BoxDebris : public vuvad::Behaviour {
public:
    void Awake() override;
    // Names the layer and keeps it from meeting the player (idempotent).
    static void ConfigureLayer();

    static void Describe(vuvad::TypeBuilder<BoxDebris>&) {}
};
VUVAD_TYPE(BoxDebris, "BoxDebris");

}  // namespace GameData::MyScripts
