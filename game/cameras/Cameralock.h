#pragma once
#include "engine/render/VirtualCamera.h"

namespace GameData::MyScripts {

// Pins the x of the virtual camera beside it, after everything else the camera computed.
class Cameralock : public vuvad::VirtualCameraExtension {
public:
    float m_XPosition = 0.0f;

    void PostPipelineStageCallback(vuvad::VirtualCameraBase&, vuvad::CameraStage stage, vuvad::CameraState& state,
                                   float) override {
        if (stage == vuvad::CameraStage::Finalize) state.position.x = m_XPosition;
    }

    static void Describe(vuvad::TypeBuilder<Cameralock>& t) { t.Field("m_XPosition", &Cameralock::m_XPosition); }
};
VUVAD_TYPE(Cameralock, "Cameralock");

}  // namespace GameData::MyScripts
