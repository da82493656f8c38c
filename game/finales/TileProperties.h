#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/VirtualCamera.h"

namespace GameData::MyScripts {

// One tile of the tile smash: the part that shakes, the camera that watches it and where the
// falling stickman starts above it.
class TileProperties : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::GameObject> tile;
    vuvad::Ref<vuvad::VirtualCameraBase> cam;
    vuvad::Ref<vuvad::Transform> playerPosition;

    static void Describe(vuvad::TypeBuilder<TileProperties>& t) {
        t.Field("tile", &TileProperties::tile).Field("cam", &TileProperties::cam).Field("playerPosition", &TileProperties::playerPosition);
    }
};
VUVAD_TYPE(TileProperties, "TileProperties");

}  // namespace GameData::MyScripts
