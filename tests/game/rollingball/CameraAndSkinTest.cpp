/*
 * Drives the shipped rolling-ball scene, and small scenes built in code, to check which camera
 * wins, how the follow camera turns and which skin mesh the ball shows. SceneCameras loads one
 * course and reads priorities straight from the cameras that the view controller refers to. Skins
 * opens the skin page through the HUD's button and judges the outcome by the meshes that are
 * active on the ball. Both build on RollingWorld, so a saved skin carries over between scenes
 * started within one test but not into the next test.
 */
#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/render/CameraBrain.h"
#include "engine/ui/UiLookup.h"
#include "game/rewards/Callbacks.h"
#include "game/rollingball/BallAppearance.h"
#include "game/rollingball/BallCustomization.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/CameraViewController.h"
#include "game/rollingball/OnClickEvents.h"
#include "game/rollingball/SimpleTrigger.h"
#include "tests/game/rollingball/RollingWorld.h"

namespace rolling_test {
namespace {

using RollingBall::MyScripts::BallAppearance;
using RollingBall::MyScripts::BallCustomization;
using RollingBall::MyScripts::CameraController;
using RollingBall::MyScripts::CameraViewController;
using RollingBall::MyScripts::CameraViews;
using vuvad::Vector3;

struct SceneCameras : RollingWorld {
    SceneCameras() {
        // Courses count from 0, so 5 is the sixth course, the one with the zones that the zone
        // test walks through.
        StartScene(5);
        Frames(2);
    }
    // Looked up anew on each call and dereferenced unchecked, so the scene has to be loaded first.
    CameraViewController& views() const { return *vuvad::FindObjectOfType<CameraViewController>(); }
    CameraController& follow() const { return *Manager().GetCameraController(); }
    int Top(int n) {
        // The array holds pointers to the controller's own fields, so n must stay within 0 to 6.
        vuvad::Ref<vuvad::VirtualCameraBase>* tops[] = {&views().topViewCamera0, &views().topViewCamera1,
                                                        &views().topViewCamera2, &views().topViewCamera3,
                                                        &views().topViewCamera4, &views().topViewCamera5,
                                                        &views().topViewCamera6};
        return (*tops[n])->Priority;
    }
};

TEST_F(SceneCameras, ViewChangesHandThePriorityOver) {
    CameraViewController& v = views();
    v.ChangeCameraView(CameraViews::WithoutReverse);
    EXPECT_EQ(v.cameraWithoutReverseView->Priority, 11);
    EXPECT_TRUE(follow().pauseAlignment);

    v.ChangeCameraView(CameraViews::TopView3);
    // The chosen top view gets 11 and the other six 9, so the row reads 9, 9, 9, 11, 9, 9, 9.
    for (int n = 0; n < 7; ++n) EXPECT_EQ(Top(n), n == 3 ? 11 : 9) << n;
    EXPECT_EQ(v.cameraWithoutReverseView->Priority, 11);  // left as it was
    // The brain needs a frame to take up new priorities. Two cameras stand at 11 here, and the top
    // view is the one expected to be live.
    Frames(1);
    auto* brain = vuvad::FindObjectOfType<vuvad::CameraBrain>();
    EXPECT_EQ(brain->ActiveVirtualCamera(), v.topViewCamera3.get());

    v.ChangeCameraView(CameraViews::DefaultView);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(Top(n), 9) << n;
    EXPECT_EQ(v.cameraWithoutReverseView->Priority, 9);
    EXPECT_FALSE(follow().pauseAlignment);

    // An unknown view resets the priorities as the default does, without resuming the swing.
    follow().PauseTheAlignmentOnly();
    // The pause set just before gives the last check its meaning: the default view would have
    // cleared it, while 42 has to leave it on.
    v.ChangeCameraViewByNumber(42);
    EXPECT_EQ(v.cameraWithoutReverseView->Priority, 9);
    EXPECT_TRUE(follow().pauseAlignment);
}

TEST_F(SceneCameras, ReCentringNeedsBothTheZoneAndTheGate) {
    CameraViewController& v = views();
    struct Case {
        bool gate, flag, enabled;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    // The cases share one controller, so each starts from the state the one before it left. The
    // second case, for example, must switch off what the first switched on.
    for (const Case& c : cases) {
        v.ActivateReCentering(c.gate);
        v.SetReCentering(c.flag);
        EXPECT_EQ(v.freeLookCamera->m_RecenterToTargetHeading.m_enabled, c.enabled) << c.gate << c.flag;
    }
}

TEST_F(SceneCameras, TheCoursesZonesAreBoundToTheSceneCameras) {
    // Course 6 turns re-centring on at its first zone and hands over to the view that never turns.
    CameraViewController& v = views();
    // Both halves are turned off first, so the enabled state checked at the end has to come from
    // the zones' own events.
    v.ActivateReCentering(false);
    v.SetReCentering(false);
    auto* zones = Manager().currentLevel->transform().Find("Track/Zones");
    ASSERT_NE(zones, nullptr);
    for (int i = 0; i < zones->childCount(); ++i) {
        auto* trigger = zones->GetChild(i)->gameObject().GetComponent<RollingBall::MyScripts::SimpleTrigger>();
        const std::string& name = zones->GetChild(i)->gameObject().name();
        if (trigger && (name.starts_with("ReCentre") || name.starts_with("NoReverse"))) {
            // Invoking the event directly tests the bindings without rolling the ball there. The
            // walk ends at the first ReCentre zone, so later zones cannot undo what it switched
            // on.
            trigger->onTriggers.Invoke();
            if (name.starts_with("ReCentre")) break;
        }
    }
    EXPECT_TRUE(v.freeLookCamera->m_RecenterToTargetHeading.m_enabled);
    EXPECT_EQ(v.cameraWithoutReverseView->Priority, 11);
}

TEST_F(SceneCameras, TheFollowCameraSnapsBehindOnRespawnAndResumesANextFrame) {
    CameraController& c = follow();
    // Turned 90 degrees about y, the ball faces +x, so straight behind it is (-1, 0, 0). No frame
    // runs before the check, so the snap has to happen inside the call.
    Manager().ball->transform().SetRotation(vuvad::Quaternion::Euler(0, 90, 0));
    c.PauseTheAlignment(true);
    EXPECT_TRUE(c.pauseAlignment);
    EXPECT_NEAR(Vector3::Distance(c._currentCameraDirection, Vector3(-1, 0, 0)), 0.0f, 1e-4f);
    // A pause asked for with true lifts by itself, here within two frames.
    Frames(2);
    EXPECT_FALSE(c.pauseAlignment);
}

TEST_F(RollingWorld, TheFollowCameraOrbitsARestingBallAndSwingsFasterTheFasterItRolls) {
    auto* ball = MakeBall<>({0, 0, 0});
    // A kinematic ball does not fall, so it stays at the origin from which the positions below are
    // worked out.
    ball->GetComponent<vuvad::Rigidbody>()->isKinematic = true;
    auto* cam = vuvad::GameObject::Create("Cam");
    auto* c = vuvad::GameObject::Create("Rig")->AddComponent<CameraController>();
    c->ball = vuvad::Ref<vuvad::Transform>(&ball->transform());
    c->cameraTransform = vuvad::Ref<vuvad::Transform>(&cam->transform());
    Frames(1);
    // Set after the first frame, because that frame may already have turned the direction.
    c->_currentCameraDirection = Vector3(0, 0, -1);
    // With the ball at rest, one second turns the direction by 2 degrees. The camera then sits 10
    // units along that direction and 5 above the ball.
    c->Follow(1.0f);
    EXPECT_NEAR(Vector3::Angle(c->_currentCameraDirection, Vector3(0, 0, -1)), 2.0f, 1e-3f);
    EXPECT_NEAR(cam->transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(cam->transform().position(), c->_currentCameraDirection * 10 + Vector3(0, 5, 0)), 0.0f, 1e-4f);

    // The rate does not grow in proportion: 12 is forty times 0.3, yet its rate is less than five
    // times as high.
    EXPECT_FLOAT_EQ(c->AlignmentRate(12.0f), 5.0f);
    EXPECT_FLOAT_EQ(c->AlignmentRate(0.3f), 1.12f);

    // Paused following: the camera stays put.
    const Vector3 before = cam->transform().position();
    c->PauseTheFollowing(true);
    // The ball moves away and a full second of following is asked for, so a camera that was not
    // paused would have moved.
    ball->transform().SetPosition(Vector3(5, 0, 5));
    c->Follow(1.0f);
    EXPECT_EQ(cam->transform().position(), before);
}

struct Skins : RollingWorld {
    // Set by Open, and needed by Claimable. It points into the loaded scene, so a test that starts
    // another scene has to open the page again before using it.
    BallCustomization* page = nullptr;
    void Open() {
        StartScene(0);
        Frames(2);
        vuvad::Transform* hud = vuvad::FindDeep(vuvad::GameObject::Find("UI")->transform(), "HUD");
        auto* button = vuvad::FindDeep(*hud, "Skins")->gameObject().GetComponent<RollingBall::MyScripts::OnClickEvents>();
        // Performs the button's own action, so the scene's binding from the HUD to the skin page
        // is tested too. The page is looked up a frame later.
        button->Perform();
        Frames(1);
        page = vuvad::FindObjectOfType<BallCustomization>();
        // A failed assertion here leaves Open but not the test that called it.
        ASSERT_NE(page, nullptr);
    }
    // Gives the number of the one visible skin, or -2 when no mesh or more than one is active, so
    // a comparison with a skin number also proves that the other meshes are hidden.
    int Shown() const {
        int shown = -1, count = 0;
        for (const auto& s : Manager().ball->GetComponent<BallAppearance>()->ballSkins)
            if (s.skinMesh->activeSelf()) shown = static_cast<int>(s.skinName), ++count;
        return count == 1 ? shown : -2;
    }
    // False when either half fails: the claim button is hidden, or the selected mark is showing.
    bool Claimable() const { return page->claimBtn->activeSelf() && !page->selectedImage->activeSelf(); }
};

TEST_F(Skins, BrowsingWrapsAndBackShowsTheSavedSkinAgain) {
    Open();
    EXPECT_TRUE(Manager().uiManager->GetActiveMenu(PlayerPrefsHandler::BallCustomization));
    // One step left of skin 0 wraps to 5, the last skin, and one step right wraps back to 0. Skin
    // 0 is the saved one, so it cannot be claimed.
    page->LeftBtnClicked();
    EXPECT_EQ(Shown(), 5);
    EXPECT_TRUE(Claimable());
    page->RightBtnClicked();
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(Claimable());
    page->RightBtnClicked();
    page->RightBtnClicked();
    EXPECT_EQ(Shown(), 2);
    // Browsing changes what the ball shows but not what is saved, so leaving at skin 2 brings back
    // skin 0.
    page->BackBtnClicked();
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(PlayerPrefsHandler::GetSkinNo(), 0);
    EXPECT_TRUE(Manager().uiManager->GetActiveMenu(PlayerPrefsHandler::HUD));
}

TEST_F(Skins, AClaimedSkinIsSavedAndWornOnTheNextCourse) {
    Open();
    page->RightBtnClicked();
    page->RightBtnClicked();
    page->RightBtnClicked();
    page->ClaimBtnClicked();  // off the device the video pays at once
    EXPECT_EQ(PlayerPrefsHandler::GetSkinNo(), 3);
    EXPECT_FALSE(Claimable());
    page->BackBtnClicked();
    EXPECT_EQ(Shown(), 3);

    // A video paying out after the page closed selects nothing.
    Open();
    page->RightBtnClicked();
    page->BackBtnClicked();
    Frames(1);
    // RewardedAdWatched takes no argument, so ADType has to name the reward before the call.
    game::rewards::Callbacks::ADType = game::rewards::Callbacks::RollingBallSkinRewardString;
    game::rewards::Callbacks::RewardedAdWatched();
    EXPECT_EQ(PlayerPrefsHandler::GetSkinNo(), 3);

    // Another course is loaded, so the skin has to come from the saved number.
    StartScene(1);
    Frames(2);
    EXPECT_EQ(Shown(), 3);
}

TEST_F(RollingWorld, ASkinNumberWithoutAnEntryHidesTheCurrentMeshAndShowsNone) {
    auto* ball = MakeBall<BallAppearance>({0, 0, 0});
    auto* a = vuvad::GameObject::Create("A", &ball->transform());
    auto* b = vuvad::GameObject::Create("B", &ball->transform());
    // Starts with one visible mesh, so the two flags trade places when skin 1 is applied.
    b->SetActive(false);
    auto& looks = *ball->GetComponent<BallAppearance>();
    looks.ballSkins = {{RollingBall::MyScripts::BallSkinName::AncientBall, vuvad::Ref<vuvad::GameObject>(a)},
                       {RollingBall::MyScripts::BallSkinName::FrameBall, vuvad::Ref<vuvad::GameObject>(b)}};
    looks.ApplySkin(1);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    // The list has no entry for 4, yet b must still go off. Such a ball would make Shown give -2.
    looks.ApplySkin(4);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

}  // namespace
}  // namespace rolling_test
