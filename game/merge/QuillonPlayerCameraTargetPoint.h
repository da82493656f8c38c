#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Quillon::Player {

class PlayerController;

// Follows the runner's height and distance at a fixed offset, keeping the axes `followAxis` masks
// out at 0 (with the default, x stays 0).
class PlayerCameraTargetPoint : public vuvad::Behaviour {
public:
    vuvad::Vector3 followAxis{0.0f, 1.0f, 1.0f};
    vuvad::Ref<PlayerController> _playerController;
    vuvad::Vector3 _offset;

    void Awake() override;
    void Update() override;

    static void Describe(vuvad::TypeBuilder<PlayerCameraTargetPoint>& t);
};
VUVAD_TYPE(PlayerCameraTargetPoint, "Quillon.Player.PlayerCameraTargetPoint");

}  // namespace Quillon::Player
