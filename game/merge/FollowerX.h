#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace GameData::MyScripts {

// Follows its target sideways when the target runs outside a band, and drifts back otherwise.
class FollowerX : public vuvad::Behaviour {
public:
    static constexpr float kFollowRate = 5.0f;

    vuvad::Ref<vuvad::Transform> target;
    float minLimit = -5.0f;
    float maxLimit = 5.0f;
    vuvad::Vector3 _startPos;
    vuvad::Vector3 _lastTargetPos;

    void Start() override;
    void Update() override;

    static void Describe(vuvad::TypeBuilder<FollowerX>& t);
};
VUVAD_TYPE(FollowerX, "FollowerX");

}  // namespace GameData::MyScripts
