#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace GameData::MyScripts {

// A camera rig relative to its target's own axes, with an end-of-level framing, a one-time
// blend to a second offset and a short field-of-view kick.
class CameraControl : public vuvad::Behaviour {
public:
    static constexpr float kKickFieldOfView = 71.0f;
    static constexpr float kKickSeconds = 0.51f;

    vuvad::Ref<vuvad::Camera> camera;
    vuvad::Ref<vuvad::Transform> target;
    vuvad::Vector3 offset, ToChangeOffSet, viewPointOffset, ToChangeVP, EndPointOffSet;
    float speed = 5.0f;
    bool LerpNow = false, GameEnded = false, ActivateSmoothRotation = false;

    void Start() override;
    void LateUpdate() override;

    void SetEndPointOffSet(float x, float y, float z, float changeSpeed);
    void ChangeTargetAndLookPt(vuvad::Transform* newTarget, float x, float y, float z);
    void AddOffSetInZAxis();
    void BackToNormal();
    void SetLerpNow(bool flag) { LerpNow = flag; }
    void SetGameEnded(bool flag) { GameEnded = flag; }

    // Whether a local yaw (degrees) keeps the rig free of its target.
    static bool StaysDetached(float localYaw);

    static void Describe(vuvad::TypeBuilder<CameraControl>& t);

private:
    float LerpTime = 0;
    vuvad::Vector3 OffsetBackUp, VeiwPointBackUP;
    float FieldOfViewBackup = 60.0f;
    bool AllowtoSwitch = false;
};
VUVAD_TYPE(CameraControl, "CameraControl");

}  // namespace GameData::MyScripts
