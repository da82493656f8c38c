#include "game/cameras/CameraTypes.h"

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
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<PerfectCameraController>("PerfectCameraController");
    r.Register<CameraController>("CameraController");
    r.Register<CamFollow>("CamFollow");
    r.Register<BallCamera>("BallCamera");
    r.Register<CameraControl>("CameraControl");
    r.Register<CameraFollow>("CameraFollow");
    r.Register<CameraCulling>("CameraCulling");
    r.Register<Cameralock>("Cameralock");
    r.Register<MoveCam>("MoveCam");
}

}  // namespace GameData::MyScripts
