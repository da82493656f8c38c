#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"

namespace GameData::MyScripts {

class TileProperties;

// The tile smash: a row of numbered tiles; the stickman's double drops onto the one of the
// player's value, which shakes under the impact (TileDetector on the figure).
class FallOnTiles : public vuvad::Behaviour {
public:
    static constexpr int kLowestValue = 2, kHighestValue = 4096;
    static constexpr int kCameraRaise = 3;
    static constexpr float kVibrationSeconds = 0.8f;
    static constexpr float kVibrationAmplitude = 0.1f;
    static constexpr float kVibrationRate = 5.0f;

    int playerValue = 0;
    std::vector<int> valuesArr{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
    std::vector<vuvad::Ref<TileProperties>> tiles;
    vuvad::Ref<vuvad::GameObject> StickFigure;
    float duration = 0.0f;
    std::shared_ptr<vuvad::Material> playerMatt;
    vuvad::Ref<vuvad::SkinnedMeshRenderer> skin;
    vuvad::Ref<TileProperties> tile;
    vuvad::Ref<vuvad::Transform> stickManPos;
    vuvad::Ref<vuvad::VirtualCameraBase> cam;

    void OnEnable() override;
    void BreakOnTile();
    void StartVibrating();
    // The entry of tiles for a value: its place in valuesArr, or the first tile.
    int TileIndexFor(int value) const;

    static void Describe(vuvad::TypeBuilder<FallOnTiles>& t);

private:
    vuvad::Routine Vibrating();
};
VUVAD_TYPE(FallOnTiles, "FallOnTiles");

}  // namespace GameData::MyScripts
