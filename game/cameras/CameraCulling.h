#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace GameData::MyScripts {

// Per-layer drawing distances for the camera beside it: the layers of the mask, lowest first,
// take the listed distances in order; every other layer keeps the far plane.
class CameraCulling : public vuvad::Behaviour {
public:
    std::vector<int> culledDistances;
    vuvad::LayerMask layersForCulling;

    void Start() override;
    // The 32 distances the camera is given; an error (and no more layers) when the list runs out.
    std::array<float, 32> Distances() const;

    static void Describe(vuvad::TypeBuilder<CameraCulling>& t);
};
VUVAD_TYPE(CameraCulling, "CameraCulling");

// Holds one flag for scenes that mark a camera side; it has no behaviour.
class MoveCam : public vuvad::Behaviour {
public:
    bool RightSide = false;
    static void Describe(vuvad::TypeBuilder<MoveCam>& t) { t.Field("RightSide", &MoveCam::RightSide); }
};
VUVAD_TYPE(MoveCam, "MoveCam");

}  // namespace GameData::MyScripts
