#pragma once
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace vuvad {
class Animator;
class CharacterController;
}  // namespace vuvad

namespace GameData::MyScripts {

enum class CharacterType { Human = 0, Train = 1, Vehicle = 2 };

// A walker (person, train or vehicle) that follows the children of `waypoints` in order on a
// character controller. The player's ball (or a trailer) knocks a person over, or, when the person
// may not die, sees them into a taxi; a train or vehicle just stops.
class Character : public vuvad::Behaviour {
public:
    static constexpr float kKnockImpulse = 200.0f;
    static constexpr float kTaxiDelay = 1.0f;

    CharacterType characterType = CharacterType::Human;
    bool allowMovement = false;
    bool loopMovement = false;
    bool allowDeath = true;
    float moveSpeed = 3.0f;
    float rotationSpeed = 3.0f;
    float closeDistance = 1.0f;
    float gravityForce = 1.0f;
    vuvad::Ref<vuvad::Transform> waypoints;
    vuvad::ActionList onWaypointsEnds;
    vuvad::ActionList onEnteringTaxi;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;

    bool IsTargetCloseEnough() const;
    void PlayAnimation(const std::string& state);
    void AllowMovement(bool flag) { allowMovement = flag; }
    void Die(vuvad::Transform* killer);
    void ResetMovement();
    bool IsDead() const { return dead_; }

    static void Describe(vuvad::TypeBuilder<Character>& t);

private:
    vuvad::Transform* Target() const;
    void Touched(vuvad::GameObject& other);
    vuvad::Routine DelayToEnterTaxi();

    vuvad::Ref<vuvad::CharacterController> controller_;
    vuvad::Ref<vuvad::Animator> animator_;
    vuvad::Vector3 velocity_;
    vuvad::Vector3 startPosition_;
    int waypointIndex_ = 0;
    bool ended_ = false;
    bool dead_ = false;
};
VUVAD_TYPE(Character, "Character");

}  // namespace GameData::MyScripts

VUVAD_ENUM_NAMES(GameData::MyScripts::CharacterType, "Human", "Train", "Vehicle");
