/*
 * Measures its offset from the runner once, detaches, and then places itself from the runner's
 * position in each frame.
 */
#include "game/merge/QuillonPlayerCameraTargetPoint.h"

#include "engine/core/GameObject.h"
#include "game/merge/QuillonPlayerController.h"

namespace Quillon::Player {

using namespace vuvad;

void PlayerCameraTargetPoint::Awake() {
    _playerController = GetComponentInParent<PlayerController>();
    if (_playerController) _offset = transform().position() - _playerController->transform().position();
    // Detaching comes last, because the search for the runner goes up through the parents.
    transform().SetParent(nullptr, true);
}

void PlayerCameraTargetPoint::Update() {
    if (!_playerController) return;
    // With the default mask, a runner at (2, 1, 30) and an offset of (0, 3, -4) give (0, 4, 26).
    transform().SetPosition(Vector3::Scale(_playerController->transform().position() + _offset, followAxis));
}

void PlayerCameraTargetPoint::Describe(TypeBuilder<PlayerCameraTargetPoint>& t) {
    t.Field("followAxis", &PlayerCameraTargetPoint::followAxis);
}

}  // namespace Quillon::Player
