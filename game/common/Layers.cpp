/*
 * Names the course layers and restricts what the magnet layer can touch.
 */
#include "game/common/Layers.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"

namespace GameData::MyScripts::Layers {

void ConfigureLayers() {
    using vuvad::LayerMask;
    LayerMask::SetLayerName(Player, "Player");
    LayerMask::SetLayerName(Ball, "Ball");
    LayerMask::SetLayerName(Obstacle, "Obstacle");
    LayerMask::SetLayerName(Wall, "Wall");
    LayerMask::SetLayerName(Ground, "Ground");
    LayerMask::SetLayerName(Trigger, "Trigger");
    LayerMask::SetLayerName(Magnet, "Magnet");
    // The third argument means ignore, so it is false for Ball alone; writing all 32 entries makes
    // a repeated call give the same row.
    for (int other = 0; other < 32; ++other) vuvad::Physics::IgnoreLayerCollision(Magnet, other, other != Ball);
}

}  // namespace GameData::MyScripts::Layers
