#pragma once
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"

namespace GameData::MyScripts {

class FallOnTiles;

// The short stickman ending: the ball unrolls into the stickman, who runs, jumps off the road and
// hands over to the tile smash, where his double slams onto the tile of the player's value.
class JumpOnEnd : public vuvad::Behaviour {
public:
    static constexpr float kBallImpulse = 10.0f;
    static constexpr float kRunSeconds = 1.5f;
    static constexpr float kJumpSeconds = 5.0f;
    static constexpr float kJumpUp = 3.0f;
    static constexpr float kJumpScale = 4.0f;
    static constexpr int kStickManCameraYield = 3;

    vuvad::Ref<vuvad::Animator> anim;
    vuvad::Ref<FallOnTiles> fallonTiles;
    vuvad::Ref<vuvad::GameObject> ball;
    vuvad::Ref<vuvad::GameObject> StickManOpen;
    vuvad::Ref<vuvad::VirtualCameraBase> BallCam, StickManCam;
    vuvad::Ref<vuvad::SkinnedMeshRenderer> mesh1, mesh2;
    int playerValue = 2;
    std::shared_ptr<vuvad::Material> playerMatt;

    void OnEnd();
    // Where the jump heads for from `position`: up and forward of where he takes off.
    static vuvad::Vector3 JumpTarget(vuvad::Vector3 position, vuvad::Vector3 up, vuvad::Vector3 forward);

    static void Describe(vuvad::TypeBuilder<JumpOnEnd>& t);

private:
    vuvad::Routine Sequence();
    void SetBlendShapes(float weight);
};
VUVAD_TYPE(JumpOnEnd, "JumpOnEnd");

}  // namespace GameData::MyScripts
