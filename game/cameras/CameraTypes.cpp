#include "game/cameras/CameraTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/cameras/PerfectCameraController.h"

namespace GameData::MyScripts {

void RegisterCameraTypes() {
    auto& r = vuvad::TypeRegistry::Instance();
    r.Register<PerfectCameraController>("PerfectCameraController");
    r.Register<CameraController>("CameraController");
}

}  // namespace GameData::MyScripts
