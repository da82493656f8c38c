#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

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

    int value = 2;
    vuvad::Ref<vuvad::BoxCollider> sheild;
    std::vector<vuvad::Ref<vuvad::GameObject>> allBoxes;
    bool scattered = false;
    bool soundFlag = false;
    vuvad::Ref<vuvad::GameObject> nextObject;

    void Start() override;
    void OnTriggerEnter(vuvad::Collider& other) override;

    void ApplyForceOnBoxes();
    // Throws the ball back off the wall and completes the level (a course ending in box walls).
    void RepelBall(vuvad::GameObject* obj);

    static void Describe(vuvad::TypeBuilder<DestructableCubePiece>& t);
};

}  // namespace GameData::MyScripts
