#include "game/merge/content/BoxDebris.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/common/Layers.h"
#include "game/merge/DestructableCubePiece.h"

namespace GameData::MyScripts {

void BoxDebris::ConfigureLayer() {
    vuvad::LayerMask::SetLayerName(Layers::Debris, "Debris");
    vuvad::Physics::IgnoreLayerCollision(Layers::Debris, Layers::Player, true);
}

void BoxDebris::Awake() {
    // The matrix is the physics world's: set it again here, where it is needed, in case it was reset.
    ConfigureLayer();
    for (auto* wall : gameObject().GetComponentsInChildren<DestructableCubePiece>(true))
        for (auto& box : wall->allBoxes)
            if (box) box->set_layer(Layers::Debris);
}

}  // namespace GameData::MyScripts
