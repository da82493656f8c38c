#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace GameData::MyScripts {

// Follows the player with an offset; sideways it only starts to follow once the player is more
// than `xLimit` off the middle, and then by twice the excess.
class BallCamera : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::Transform> playerTransform;
    vuvad::Vector3 cameraOffset;
    float smoothness = 5.0f;
    float xLimit = 5.0f;
    float currentXOffset = 0.0f;

    void LateUpdate() override;
    // Where the camera heads for with the player at `player`.
    vuvad::Vector3 WantedPosition(vuvad::Vector3 player);

    static void Describe(vuvad::TypeBuilder<BallCamera>& t);
};
VUVAD_TYPE(BallCamera, "BallCamera");

}  // namespace GameData::MyScripts
