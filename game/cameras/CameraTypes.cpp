/*
 * Offers a single entry point that registers the camera types by passing the call on to the
 * function declared in the registered header.
 */
#include "game/cameras/CameraTypes.h"
#include "registered/vuvad_game_cameras.h"

#include "engine/core/TypeRegistry.h"
#include "game/cameras/BallCamera.h"
#include "game/cameras/CamFollow.h"
#include "game/cameras/CameraControl.h"
#include "game/cameras/CameraCulling.h"
#include "game/cameras/CameraFollow.h"
#include "game/cameras/Cameralock.h"
#include "game/cameras/PerfectCameraController.h"

namespace GameData::MyScripts {

void RegisterCameraTypes() {
    vuvad::registered::vuvad_game_cameras();
}

}  // namespace GameData::MyScripts
