#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vuvad {
class Rigidbody;
}

namespace GameData::MyScripts {

// A loose prop that rests until the player ball knocks it away.
class BlocksScatter : public vuvad::Behaviour {
public:
    static constexpr float kKnockImpulse = 10.0f;

    vuvad::Ref<vuvad::Rigidbody> rb;

    void Start() override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;

    static void Describe(vuvad::TypeBuilder<BlocksScatter>& t);
};
VUVAD_TYPE(BlocksScatter, "BlocksScatter");

}  // namespace GameData::MyScripts
