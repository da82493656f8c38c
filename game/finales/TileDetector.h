#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace GameData::MyScripts {

class FallOnTiles;

// On the falling stickman of the tile smash: the first landing on a tile is the body slam.
class TileDetector : public vuvad::Behaviour {
public:
    static constexpr const char* kTileTag = "Tile";
    static constexpr float kSmackSeconds = 0.5f;

    vuvad::Ref<vuvad::Animator> anim;
    vuvad::Ref<FallOnTiles> tileHandler;
    bool onceDetected = false;
    vuvad::Ref<vuvad::GameObject> bodySlamParticles, smokeEffect, smack;

    void Start() override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void FadeAway();

    static void Describe(vuvad::TypeBuilder<TileDetector>& t);
};
VUVAD_TYPE(TileDetector, "TileDetector");

}  // namespace GameData::MyScripts
