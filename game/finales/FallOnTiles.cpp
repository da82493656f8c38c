/*
 * Puts the stickman's double over the tile that matches playerValue, brings that tile's camera
 * forward and shakes the tile on request. JumpOnEnd sets playerValue and playerMatt first, then
 * activates this object, so that OnEnable can check and use them, and calls BreakOnTile last.
 * BreakOnTile stores the chosen tile, and Vibrating works on that stored tile.
 */
#include "game/finales/FallOnTiles.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/finales/StickManTextureSetting.h"
#include "game/finales/TileDetector.h"
#include "game/finales/TileProperties.h"
#include "game/merge/BallValue.h"

namespace GameData::MyScripts {

using vuvad::Vector3;

// The material is applied before the range check, so it shows even when the value is refused. A
// refused value leaves the figure's TileDetector without its link to this object.
void FallOnTiles::OnEnable() {
    if (playerMatt && skin) skin->set_sharedMaterial(playerMatt);
    if (playerValue < kLowestValue || playerValue > kHighestValue) {
        vuvad::Log::Error("Player Value not instantiated");
        return;
    }
    if (StickFigure)
        if (auto* detector = StickFigure->GetComponent<TileDetector>()) detector->tileHandler = this;
}

// 2 gives 0, 64 gives 5 and 4096 gives 11. A value missing from the list, such as 3, also gives 0,
// so the result alone does not prove a match.
int FallOnTiles::TileIndexFor(int value) const {
    auto it = std::find(valuesArr.begin(), valuesArr.end(), value);
    return it == valuesArr.end() ? 0 : static_cast<int>(it - valuesArr.begin());
}

void FallOnTiles::BreakOnTile() {
    if (!StickFigure) {
        vuvad::Log::Warning("FallOnTiles.BreakOnTile: no StickFigure");
        return;
    }
    // 4096 has no number of its own on the stickman: he keeps the one he shows.
    if (auto* texture = StickFigure->GetComponent<StickManTextureSetting>(); texture && BallValue::IsBallValue(playerValue))
        texture->SetTextureOffset(BallValue::IndexOf(playerValue));
    // The figure is shown before the tile is looked up; if there is no tile, he stays visible
    // where he stands.
    StickFigure->SetActive(true);
    const int i = TileIndexFor(playerValue);
    if (i >= static_cast<int>(tiles.size()) || !tiles[static_cast<std::size_t>(i)]) {
        vuvad::Log::Warning("FallOnTiles.BreakOnTile: no tile " + std::to_string(i));
        return;
    }
    // Kept in the member because Vibrating reads it later, after this call has returned.
    tile = tiles[static_cast<std::size_t>(i)];
    if (tile->playerPosition)
        StickFigure->transform().SetPositionAndRotation(tile->playerPosition->position(), tile->playerPosition->rotation());
    cam = tile->cam;
    // The raise is relative: a camera at priority 10 goes to 13. It mirrors the 3 that JumpOnEnd
    // takes from the stickman's camera beforehand.
    if (cam) cam->Priority += kCameraRaise;
}

void FallOnTiles::StartVibrating() { StartRoutine(Vibrating()); }

// Runs for 0.8 seconds of frame time and checks the tile again on every frame, since it can vanish
// between frames.
vuvad::Routine FallOnTiles::Vibrating() {
    for (float t = 0; t < kVibrationSeconds; t += vuvad::Time::deltaTime()) {
        if (!tile || !tile->tile) co_return;
        const float at = kVibrationRate * vuvad::Time::time();
        // Each axis samples its own noise row (1, 2, 3), so the three move independently. The
        // offset replaces the local position, so the shaken object must rest at local zero, where
        // the last line returns it.
        tile->tile->transform().SetLocalPosition(Vector3(vuvad::Mathf::PerlinNoise(at, 1.0f),
                                                         vuvad::Mathf::PerlinNoise(at, 2.0f),
                                                         vuvad::Mathf::PerlinNoise(at, 3.0f)) *
                                                 kVibrationAmplitude);
        co_await vuvad::NextFrame{};
    }
    if (tile && tile->tile) tile->tile->transform().SetLocalPosition(Vector3::zero());
}

void FallOnTiles::Describe(vuvad::TypeBuilder<FallOnTiles>& t) {
    t.Field("playerValue", &FallOnTiles::playerValue)
        .Field("valuesArr", &FallOnTiles::valuesArr)
        .Field("tiles", &FallOnTiles::tiles)
        .Field("StickFigure", &FallOnTiles::StickFigure)
        .Field("duration", &FallOnTiles::duration)
        .Field("playerMatt", &FallOnTiles::playerMatt)
        .Field("skin", &FallOnTiles::skin)
        .Field("tile", &FallOnTiles::tile)
        .Field("stickManPos", &FallOnTiles::stickManPos)
        .Field("cam", &FallOnTiles::cam)
        .Operation("BreakOnTile", &FallOnTiles::BreakOnTile)
        .Operation("StartVibrating", &FallOnTiles::StartVibrating);
}

}  // namespace GameData::MyScripts
