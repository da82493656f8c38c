#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace GameData::MyScripts {

// A plain smoothed follow at a fixed offset, while `isFollowing` is set.
class CameraFollow : public vuvad::Behaviour {
public:
    vuvad::Vector3 offset{0.0f, 0.0f, -10.0f};
    float smoothTime = 0.25f;
    vuvad::Vector3 velocity;
    bool isFollowing = false;
    vuvad::Ref<vuvad::Transform> target;
    vuvad::Vector3 targetPosition;

    void LateUpdate() override;
    void SetFollowing(bool flag) { isFollowing = flag; }

    static void Describe(vuvad::TypeBuilder<CameraFollow>& t);
};
VUVAD_TYPE(CameraFollow, "CameraFollow");

}  // namespace GameData::MyScripts
