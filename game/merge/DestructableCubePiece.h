#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace vuvad {
class BoxCollider;
}

namespace GameData::MyScripts {

// A wall of stacked boxes in merge mode: the ball passes, scattering the boxes, only when its value
// is at least the wall's; otherwise the wall turns solid and stops it.
class DestructableCubePiece : public vuvad::Behaviour {
public:
    static constexpr float kRepelImpulse = 20.0f;
    static constexpr float kRepelMass = 2.0f;
    static constexpr float kCompleteDelay = 1.0f;
    // The burst of a broken wall, as velocities: the boxes fly apart from the point where the ball
    // meets the road (kBurstSpread per unit of distance, so no box runs into the next), those in the
    // ball's way (within kBurstReach of its line) also sideways, out of it; all of them ahead. Not
    // upwards: the ball soon overtakes them, and a box in the air behind it hides it from the camera.
    static constexpr float kBurstSpread = 1.0f;
    static constexpr float kBurstReach = 2.5f;
    static constexpr float kBurstClear = 6.0f;
    static constexpr float kBurstAhead = 7.0f;
    static constexpr float kBurstSpin = 4.0f;
    // A box that went over the road's edge is let go once it is this far below the wall.
    static constexpr float kFallenDepth = 10.0f;
    // A loose box slower than this at two checks in a row is laid to rest where it is: left to
    // physics, a heap of boxes nudges itself for seconds after it has come to a stop.
    static constexpr float kSettleCheckSeconds = 0.25f;
    static constexpr float kCalmSpeed = 0.3f;
    static constexpr float kCalmSpin = 0.5f;

    int value = 2;
    vuvad::Ref<vuvad::BoxCollider> sheild;
    std::vector<vuvad::Ref<vuvad::GameObject>> allBoxes;
    bool scattered = false;
    bool soundFlag = false;
    vuvad::Ref<vuvad::GameObject> nextObject;
    // The wall's number, which goes with the wall.
    vuvad::Ref<vuvad::GameObject> label;

    void Start() override;
    void OnTriggerEnter(vuvad::Collider& other) override;

    // Lets the boxes loose and bursts them away from the line the ball came along (the player's
    // ball, or the wall's middle when there is none).
    void ApplyForceOnBoxes();
    // Throws the ball back off the wall and completes the level (a course ending in box walls).
    void RepelBall(vuvad::GameObject* obj);

    static void Describe(vuvad::TypeBuilder<DestructableCubePiece>& t);

private:
    void BreakFrom(vuvad::Vector3 breaker);
    void Burst(vuvad::Vector3 breaker);
    // Until every box rests or has gone: a box falling past the road would be simulated for ever.
    vuvad::Routine SettleBoxes();
    bool settling_ = false;
};
VUVAD_TYPE(DestructableCubePiece, "DestructableCubePiece");

}  // namespace GameData::MyScripts
