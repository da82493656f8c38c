#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh3D.h"

namespace GameData::MyScripts {

class JumpOnEnd;
class StickManTextureSetting;
class TilesBreaker;

// Where the player's ball reaches a stickman ending: the ending's own ball takes its place, look
// and value, and the stickman carries that value (his number, his strength against the tiles).
// At the level start it runs the other way round as well: the stickman rolls up into this ball,
// which then gives its place back to the player's ball.
class PlayerHandOver : public vuvad::Behaviour {
public:
    vuvad::Ref<vuvad::GameObject> ball;
    vuvad::Ref<vuvad::MeshRenderer> ballMesh;
    vuvad::Ref<vuvad::TextMesh3D> ballNumber;
    std::vector<vuvad::Ref<StickManTextureSetting>> numbers;
    vuvad::Ref<TilesBreaker> breaker;
    vuvad::Ref<JumpOnEnd> jumpOnEnd;
    int value = 0;  // the value handed over; 0 until then
    // Off where the ball comes to the player's ball instead (the level start's rolls up there).
    bool moveBallToPlayer = true;

    void TakeOver();
    // The same with a known value (what TakeOver reads off the player ball).
    void TakeValue(int playerValue);
    // The player's ball shows again where it was, still waiting for the tap; this ball hides.
    void GiveBack();

    static void Describe(vuvad::TypeBuilder<PlayerHandOver>& t);
};
VUVAD_TYPE(PlayerHandOver, "PlayerHandOver");

}  // namespace GameData::MyScripts
