/*
 * Switches the displayed camera by rewriting priorities and pauses or resumes the follow camera's
 * alignment to match. ChangeCameraView turns a view into a set of priority writes, and looks up
 * the CameraController that holds the alignment through GamePlayManager at the moment of need. The
 * free-look camera is handled apart, through its recentering switch and X axis; its priority is
 * not touched here.
 */
#include "game/rollingball/CameraViewController.h"

#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayManager.h"

namespace RollingBall::MyScripts {

namespace {
// Null when there is no manager or it holds no camera controller, so callers test the result
// before use.
CameraController* Follower() {
    GamePlayManager* manager = GamePlayManager::Instance();
    return manager ? manager->GetCameraController() : nullptr;
}
}  // namespace

// Numbers outside 0 to 6 give null, so a loop that dereferences the result must stop at kTopViews.
vuvad::Ref<vuvad::VirtualCameraBase>* CameraViewController::TopView(int n) {
    switch (n) {
        case 0: return &topViewCamera0;
        case 1: return &topViewCamera1;
        case 2: return &topViewCamera2;
        case 3: return &topViewCamera3;
        case 4: return &topViewCamera4;
        case 5: return &topViewCamera5;
        case 6: return &topViewCamera6;
        default: return nullptr;
    }
}

void CameraViewController::ChangeCameraView(CameraViews view) {
    const int v = static_cast<int>(view);
    if (view == CameraViews::WithoutReverse) {
        SetPriority(cameraWithoutReverseView, kTakeOver);
        if (CameraController* c = Follower()) c->PauseTheAlignmentOnly();
        return;
    }
    // TopView0 is 2, so view 5 gives top 3: topViewCamera3 goes to 11 and the other six to 9.
    // DefaultView gives -2 and falls through to the reset below.
    const int top = v - static_cast<int>(CameraViews::TopView0);
    if (top >= 0 && top < kTopViews) {
        for (int i = 0; i < kTopViews; ++i) SetPriority(*TopView(i), i == top ? kTakeOver : kYield);
        return;
    }
    // DefaultView and numbers outside the enum land here. View 9 gives top 7, past the last top
    // view, so it lowers the cameras but leaves the alignment as it was.
    SetPriority(cameraWithoutReverseView, kYield);
    for (int i = 0; i < kTopViews; ++i) SetPriority(*TopView(i), kYield);
    if (view == CameraViews::DefaultView)
        if (CameraController* c = Follower()) c->UnPauseTheAlignment();
}

// Recentering needs both this flag and the one stored by ActivateReCentering; with the stored one
// off, even a true here switches it off.
void CameraViewController::SetReCentering(bool flag) {
    if (freeLookCamera) freeLookCamera->m_RecenterToTargetHeading.m_enabled = flag && _cameraReCentering;
}

void CameraViewController::SetXAxisValue(float v) {
    if (freeLookCamera) freeLookCamera->m_XAxis.Value = v;
}

void CameraViewController::Describe(vuvad::TypeBuilder<CameraViewController>& t) {
    t.Field("freeLookCamera", &CameraViewController::freeLookCamera)
        .Field("cameraWithoutReverseView", &CameraViewController::cameraWithoutReverseView)
        .Field("topViewCamera0", &CameraViewController::topViewCamera0)
        .Field("topViewCamera1", &CameraViewController::topViewCamera1)
        .Field("topViewCamera2", &CameraViewController::topViewCamera2)
        .Field("topViewCamera3", &CameraViewController::topViewCamera3)
        .Field("topViewCamera4", &CameraViewController::topViewCamera4)
        .Field("topViewCamera5", &CameraViewController::topViewCamera5)
        .Field("topViewCamera6", &CameraViewController::topViewCamera6)
        .Field("ballSelectionView", &CameraViewController::ballSelectionView)
        .Field("levelCompleteView", &CameraViewController::levelCompleteView)
        .Operation("ChangeCameraView", &CameraViewController::ChangeCameraViewByNumber)
        .Operation("SetReverseViewCamera", &CameraViewController::SetReverseViewCamera)
        .Operation("SetTopViewCamera", &CameraViewController::SetTopViewCamera)
        .Operation("SetTopViewCamera2", &CameraViewController::SetTopViewCamera2)
        .Operation("SetBallSelectionView", &CameraViewController::SetBallSelectionView)
        .Operation("SetLevelCompleteView", &CameraViewController::SetLevelCompleteView)
        .Operation("ActivateReCentering", &CameraViewController::ActivateReCentering)
        .Operation("SetReCentering", &CameraViewController::SetReCentering)
        .Operation("SetXAxisValue", &CameraViewController::SetXAxisValue);
}

}  // namespace RollingBall::MyScripts
