/*
 * Declares a player ball whose whole state is its current number and visual, a table of visuals to
 * choose from, and a latch for obstacles. Contacts arrive through the three physics callbacks.
 */
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/common/Layers.h"

namespace GameData::MyScripts {

// A reduced player ball: doubles on an equal ball, halves on an obstacle, nothing kept, no shield,
// sizes or zones.
class PlayerBallScript : public vuvad::Behaviour {
public:
    // Separate from the namespace's own `PlayerBall`, which it hides inside this class; it has no
    // merge effect or trail.
    struct PlayerBall {
        int ballNumber = 2;
        vuvad::Ref<vuvad::GameObject> ballObject;
        static void Describe(vuvad::TypeBuilder<PlayerBall>& t) {
            t.Field("ballNumber", &PlayerBall::ballNumber).Field("ballObject", &PlayerBall::ballObject);
        }
    };

    PlayerBall currentBall;
    std::vector<PlayerBall> playerBalls;
    vuvad::LayerMask layerToDetect = Layers::Bit(Layers::Ball) | Layers::Bit(Layers::Obstacle);
    // True between entering and leaving an obstacle, which blocks further halving.
    bool degradeFlag = false;

    void OnCollisionEnter(const vuvad::Collision& collision) override;
    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    static void Describe(vuvad::TypeBuilder<PlayerBallScript>& t);

private:
    // Returns false and changes nothing when no usable entry has the number.
    bool ChangeValue(int number);
};
VUVAD_TYPE(PlayerBallScript, "PlayerBallScript");

}  // namespace GameData::MyScripts
