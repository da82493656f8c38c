/*
 * Numbers the course views and offers two ways to pick one: by view, where ChangeCameraView sets
 * the related cameras together, or by a raw priority for a single camera, where the caller must
 * also lower it again. A virtual camera reference may be left empty, since the private setter
 * skips it.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/FreeLookCamera.h"
#include "engine/render/VirtualCamera.h"

namespace RollingBall::MyScripts {

// TopView0 to TopView6 must stay consecutive and in step with kTopViews, because ChangeCameraView
// finds the camera by subtracting TopView0 from the value.
enum class CameraViews { DefaultView = 0, WithoutReverse = 1, TopView0, TopView1, TopView2, TopView3, TopView4, TopView5, TopView6 };

// Hands the view between the rig's virtual cameras by priority: the highest shows, 11 takes
// over and 9 yields. Course zones call it through their scene bindings.
class CameraViewController : public vuvad::Behaviour {
public:
    static constexpr int kTopViews = 7;
    static constexpr int kTakeOver = 11;
    static constexpr int kYield = 9;
    // One above kTakeOver, so the level-end camera beats a course view that still holds 11.
    static constexpr int kLevelComplete = 12;

    vuvad::Ref<vuvad::FreeLookCamera> freeLookCamera;
    vuvad::Ref<vuvad::VirtualCameraBase> cameraWithoutReverseView;
    vuvad::Ref<vuvad::VirtualCameraBase> topViewCamera0, topViewCamera1, topViewCamera2, topViewCamera3,
        topViewCamera4, topViewCamera5, topViewCamera6;
    vuvad::Ref<vuvad::VirtualCameraBase> ballSelectionView, levelCompleteView;
    bool _cameraReCentering = true;

    void ChangeCameraView(CameraViews view);
    void ChangeCameraViewByNumber(int view) { ChangeCameraView(static_cast<CameraViews>(view)); }
    void SetReverseViewCamera(int p) { SetPriority(cameraWithoutReverseView, p); }
    void SetTopViewCamera(int p) { SetPriority(topViewCamera0, p); }
    void SetTopViewCamera2(int p) { SetPriority(topViewCamera1, p); }
    void SetBallSelectionView(int p) { SetPriority(ballSelectionView, p); }
    void SetLevelCompleteView() { SetPriority(levelCompleteView, kLevelComplete); }
    // Stores the flag and no more; the free-look camera keeps its present setting until the next
    // SetReCentering call.
    void ActivateReCentering(bool flag) { _cameraReCentering = flag; }
    void SetReCentering(bool flag);
    void SetXAxisValue(float v);

    static void Describe(vuvad::TypeBuilder<CameraViewController>& t);

private:
    vuvad::Ref<vuvad::VirtualCameraBase>* TopView(int n);
    static void SetPriority(const vuvad::Ref<vuvad::VirtualCameraBase>& cam, int p) {
        if (cam) cam->Priority = p;
    }
};
VUVAD_TYPE(CameraViewController, "CameraViewController");

}  // namespace RollingBall::MyScripts

VUVAD_ENUM_NAMES(RollingBall::MyScripts::CameraViews, "DefaultView", "WithoutReverse", "TopView0", "TopView1",
                 "TopView2", "TopView3", "TopView4", "TopView5", "TopView6");
