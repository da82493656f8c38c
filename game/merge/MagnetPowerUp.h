#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/common/Layers.h"

namespace vuvad {
class Rigidbody;
class SphereCollider;
}  // namespace vuvad

namespace GameData::MyScripts {

class PlayerBallMerge;
class MergeInfinityBallBase;

// On a child of the player, hidden until granted: for `duration` seconds of running, free balls of
// the player's value that come within its sphere trigger are pulled onto the player.
class MagnetPowerUp : public vuvad::Behaviour {
public:
    float magnetForce = 100.0f;
    int duration = 10;
    bool magnetEffectFlag = false;
    std::vector<vuvad::Ref<vuvad::Rigidbody>> caughtRigidbodies;
    vuvad::LayerMask layersToDetect = Layers::Bit(Layers::Ball);
    vuvad::Ref<PlayerBallMerge> playerBallMerge;
    vuvad::Ref<MergeInfinityBallBase> mergeInfinityBall;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerStay(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    void ActivateMagnetEffect(bool flag);
    void AttractBallsByMagnet();

    static void Describe(vuvad::TypeBuilder<MagnetPowerUp>& t);

private:
    void FindOwners();
    void Catch(vuvad::Collider& other);
    bool IsBallCollider(const vuvad::Collider& other) const;
    bool Matches(vuvad::GameObject& ballObject, bool requireUnmerged) const;
    bool InfiniteMode() const;
    bool RollingBallMode() const;
    bool MovementRunning() const;
    void ShowTimer(bool show, int value);
    vuvad::Routine Countdown();
};
VUVAD_TYPE(MagnetPowerUp, "MagnetPowerUp");

}  // namespace GameData::MyScripts
