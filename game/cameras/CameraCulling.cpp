/*
 * Builds a table of 32 drawing distances from a layer mask and a list, and hands it to the camera
 * on the same object once, at Start. Later changes to the mask or list have no effect on the
 * camera by themselves.
 */
#include "game/cameras/CameraCulling.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace GameData::MyScripts {

std::array<float, 32> CameraCulling::Distances() const {
    // Starts at all zeros, and a zero means the far plane.
    std::array<float, 32> out{};
    std::size_t next = 0;
    for (int layer = 0; layer < 32; ++layer) {
        // Unmasked layers use up no distance: with layers 8 and 10 masked and distances 50 and
        // 120, layer 10 gets 120.
        if (!(layersForCulling.value & (1 << layer))) continue;
        if (next >= culledDistances.size()) {
            vuvad::Log::Error("CameraCulling on '" + gameObject().name() + "': the mask has more layers than the " +
                              std::to_string(culledDistances.size()) + " distances given; layer " +
                              std::to_string(layer) + " and later keep the far plane");
            break;
        }
        out[static_cast<std::size_t>(layer)] = static_cast<float>(culledDistances[next++]);
    }
    return out;
}

void CameraCulling::Start() {
    auto* camera = GetComponent<vuvad::Camera>();
    if (!camera) {
        vuvad::Log::Warning("CameraCulling on '" + gameObject().name() + "': no camera on this object");
        return;
    }
    const std::array<float, 32> d = Distances();
    camera->set_layerCullDistances(d);
}

void CameraCulling::Describe(vuvad::TypeBuilder<CameraCulling>& t) {
    t.Field("culledDistances", &CameraCulling::culledDistances).Field("layersForCulling", &CameraCulling::layersForCulling);
}

}  // namespace GameData::MyScripts
