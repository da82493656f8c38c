#pragma once
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace finales {

// What the player sees of a finale, frame by frame: the least the view looked along the finale's
// road (looking back, its numbers and signs read mirrored) and the frames something watched was
// out of the picture.
struct CameraWatch {
    float worstFacing = 1.0f;
    int framesOffScreen = 0;

    void Look(const vuvad::Camera& camera, vuvad::Vector3 along) {
        worstFacing = std::min(worstFacing, vuvad::Vector3::Dot(camera.transform().forward(), along));
    }
    void Sees(const vuvad::Camera& camera, vuvad::Vector3 at) {
        const vuvad::Vector3 v = camera.WorldToViewportPoint(at);
        if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) ++framesOffScreen;
    }
};

}  // namespace finales
