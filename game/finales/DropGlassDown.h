#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Animator;
class BoxCollider;
class GameObject;
}  // namespace vuvad

namespace GameData::MyScripts {

// One numbered pane of the glass finale: a ball of at least its value swings it away and passes;
// a smaller one finds it solid and is thrown back, which completes the level.
class DropGlassDown : public vuvad::Behaviour {
public:
    static constexpr const char* kSwingTrigger = "trigger";

    int value = 2;
    vuvad::Ref<vuvad::BoxCollider> sheild;
    vuvad::Ref<vuvad::GameObject> glass;
    vuvad::Ref<vuvad::GameObject> particles;
    vuvad::Ref<vuvad::Animator> glassAnim;
    bool triggered = false;

    void Start() override;
    void OnTriggerEnter(vuvad::Collider& other) override;

    // Swings the pane out of the ball's way.
    void ApplyRotation();
    void RepelBall(vuvad::GameObject* ball);

    static void Describe(vuvad::TypeBuilder<DropGlassDown>& t);
};
VUVAD_TYPE(DropGlassDown, "DropGlassDown");

// Marks a shard of a glass pane.
class GlassPiece : public vuvad::Behaviour {
public:
    static void Describe(vuvad::TypeBuilder<GlassPiece>&) {}
};
VUVAD_TYPE(GlassPiece, "GlassPiece");

}  // namespace GameData::MyScripts
