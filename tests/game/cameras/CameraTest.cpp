/*
 * Tests the follow camera and its variant by moving a target at a set speed, running frames until
 * the camera settles, and comparing its place and angles with the target's. Frames are a fixed
 * 1/60 s; within a frame the target moves first and the camera reacts in its late step. Long runs
 * come before the position checks because the camera eases towards its goal.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvents.h"
#include "engine/input/InputSystem.h"
#include "game/cameras/CameraTypes.h"
#include "game/cameras/PerfectCameraController.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace vuvad;
using GameData::MyScripts::CameraController;
using GameData::MyScripts::Mode;
using GameData::MyScripts::PerfectCameraController;

constexpr float kFrame = 1.0f / 60.0f;

// The target moves itself every frame, before the camera's late step.
class Mover : public Behaviour {
public:
    Vector3 velocity;
    // The step uses kFrame, not the engine clock, so velocity is in units per second just while
    // tests step with kFrame.
    void Update() override { transform().SetPosition(transform().position() + velocity * kFrame); }
};

struct CameraTest : ::testing::Test, test::EngineFixture {
    GameObject* target = nullptr;
    Mover* mover = nullptr;

    CameraTest() {
        GameData::MyScripts::RegisterCameraTypes();
        InstallInput(engine);
        target = GameObject::Create("Target");
        mover = target->AddComponent<Mover>();
    }

    template <class C = PerfectCameraController>
    C* MakeCamera(Vector3 at = Vector3(0, 5, -10)) {
        GameObject* o = GameObject::Create("Camera");
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<C>();
        c->target = &target->transform();
        return c;
    }
    // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6.5, cut to 6. A plain cut could lose a
    // frame to float error.
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f), kFrame); }
    void PressKey(KeyCode key) {
        // The key is held for one frame and up for one, so that a second press counts as a new
        // one.
        InputEvents::KeyDown(key);
        Frames(1, kFrame);
        InputEvents::KeyUp(key);
        Frames(1, kFrame);
    }
};

TEST_F(CameraTest, FollowsFromBehindAndAboveAndLooksAhead) {
    PerfectCameraController* cam = MakeCamera();
    mover->velocity = Vector3(0, 0, 10);
    Run(6.0f);
    const Vector3 t = target->transform().position();
    const Vector3 c = cam->transform().position();
    EXPECT_NEAR(c.x, t.x, 0.05f);
    EXPECT_NEAR(c.z, t.z - cam->smoothFollowSettings.distance, 0.05f);
    EXPECT_NEAR(c.y, t.y + cam->smoothFollowSettings.height, 0.05f);
    const Vector3 lookAt = t + Vector3::up() * (5.0f * 0.5f);
    EXPECT_NEAR(Vector3::Angle(cam->transform().forward(), lookAt - c), 0.0f, 0.05f);
}

TEST_F(CameraTest, TurnsTowardsTheTravelAndKeepsTheAngleWhenTheTargetStops) {
    PerfectCameraController* cam = MakeCamera();
    mover->velocity = Vector3(10, 0, 0);
    Run(5.0f);
    EXPECT_NEAR(cam->m_smoothTargetAngle, 90.0f, 0.01f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 90.0f, 1.0f);
    // The target itself is not turned, so falling back to its forward would bring the angle to 0.
    // It stays at 90, with the camera 10 behind along x.
    mover->velocity = Vector3::zero();
    Run(3.0f);
    EXPECT_NEAR(cam->m_smoothTargetAngle, 90.0f, 0.01f);
    EXPECT_NEAR(cam->transform().position().x, target->transform().position().x - 10.0f, 0.1f);
}

TEST_F(CameraTest, WithoutVelocityFollowingItSitsBehindTheTargetsForward) {
    PerfectCameraController* cam = MakeCamera();
    cam->smoothFollowSettings.followVelocity = false;
    // Facing 45 degrees while moving along z, which is 0 degrees, tells the two sources of
    // direction apart.
    target->transform().SetEulerAngles(Vector3(0, 45, 0));
    mover->velocity = Vector3(0, 0, 10);
    Run(5.0f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 45.0f, 0.5f);
    const Vector3 back = target->transform().position() - cam->transform().position();
    EXPECT_NEAR(Vector3::Angle(Vector3(back.x, 0, back.z), target->transform().forward()), 0.0f, 0.5f);
}

TEST_F(CameraTest, WithoutATargetItStaysWhereItIs) {
    PerfectCameraController* cam = MakeCamera();
    mover->velocity = Vector3(0, 0, 10);
    Run(1.0f);
    cam->target = nullptr;
    const Vector3 p = cam->transform().position();
    const Quaternion q = cam->transform().rotation();
    Run(2.0f);
    EXPECT_EQ(cam->transform().position(), p);
    EXPECT_EQ(cam->transform().rotation(), q);
    // Given a target again (a revive far back), it does not read the jump as speed.
    target->transform().SetPosition(Vector3(0, 0, -50));
    // The mover ran for 3 s in all, so the target was near z = 30 and has jumped 80 back. Read as
    // travel, that would swing the angle towards 180; with the speed at zero, a turn could come
    // from nothing but the jump.
    mover->velocity = Vector3::zero();
    cam->target = &target->transform();
    Run(0.1f);
    EXPECT_NEAR(cam->m_smoothTargetAngle, 0.0f, 0.01f);
}

TEST_F(CameraTest, ChangeKeyCyclesModesAndFixedModesCopyTheirTransform) {
    PerfectCameraController* cam = MakeCamera();
    GameObject* fixed = GameObject::Create("Fixed");
    fixed->transform().SetPosition(Vector3(3, 20, 4));
    fixed->transform().SetEulerAngles(Vector3(90, 0, 0));
    cam->targetFixedPosition = &fixed->transform();
    Frames(1, kFrame);
    // The order is SmoothFollow, TopView, Fixed and round again; ChangeCameraView takes the same
    // steps without the key.
    PressKey(KeyCode::C);
    EXPECT_EQ(cam->mode, Mode::TopView);
    EXPECT_EQ(cam->transform().position(), Vector3(3, 20, 4));
    EXPECT_EQ(cam->transform().rotation(), fixed->transform().rotation());
    PressKey(KeyCode::C);
    EXPECT_EQ(cam->mode, Mode::Fixed);
    PressKey(KeyCode::C);
    EXPECT_EQ(cam->mode, Mode::SmoothFollow);
    cam->ChangeCameraView();
    EXPECT_EQ(cam->mode, Mode::TopView);
    cam->mode = Mode::Fixed;
    cam->ChangeCameraView();
    EXPECT_EQ(cam->mode, Mode::SmoothFollow);
}

TEST_F(CameraTest, DraggingOrbitsTheTargetWithinTheVerticalLimits) {
    PerfectCameraController* cam = MakeCamera();
    Frames(2, kFrame);
    cam->InitializeMouseOrbit();
    cam->OnBeginDrag();
    // Over 3 s the drag pushes the orbit up to its limit, where m_orbitY matches exactly. The
    // camera's own angle gets a looser check.
    InputEvents::AxisOverride("Mouse Y", -10.0f);  // dragging down looks from above
    Run(3.0f);
    EXPECT_FLOAT_EQ(cam->m_orbitY, cam->orbitSettings.maxVerticalAngle);
    EXPECT_NEAR(cam->transform().eulerAngles().x, 80.0f, 0.5f);
    EXPECT_NEAR(Vector3::Distance(cam->transform().position(), target->transform().position()),
                cam->orbitSettings.distance, 0.05f);
    cam->OnEndrag();
    EXPECT_FALSE(cam->isDragging);
}

TEST_F(CameraTest, VariantMovesItsFramingTowardsTheRequestAtAFixedRate) {
    auto* cam = MakeCamera<CameraController>();
    // The first three numbers are the requested offset, reached over time; the fourth is the
    // damping, which applies at once.
    cam->SetEndPtOffSet(0, 3, 0, 7);
    cam->SetHightView(1.0f);
    EXPECT_EQ(cam->EndPtOffset, Vector3::zero());
    EXPECT_FLOAT_EQ(cam->smoothFollowSettings.velocityDamping, 7.0f);
    // Six frames at 10/60 each bring y from 0 to 1. The remaining 2 take twelve more, well within
    // the second that follows, and the end value is hit exactly.
    Frames(6, kFrame);
    // LerpingVectorSpeed 10: at most 10/60 a frame.
    EXPECT_NEAR(cam->EndPtOffset.y, 1.0f, 1e-4f);
    Run(1.0f);
    EXPECT_EQ(cam->EndPtOffset, Vector3(0, 3, 0));
    EXPECT_FLOAT_EQ(cam->smoothFollowSettings.viewHeightRatio, 1.0f);
}

TEST_F(CameraTest, VariantLooksOnlyOrFollowsWithoutTurning) {
    auto* cam = MakeCamera<CameraController>();
    const Quaternion start = cam->transform().rotation();
    mover->velocity = Vector3(0, 0, 10);
    Run(1.0f);
    EXPECT_EQ(cam->transform().rotation(), start);
    EXPECT_NEAR(cam->transform().position().z, target->transform().position().z - 10.0f, 0.05f);

    // From here the position is frozen while the target runs 5 units further, so the camera has to
    // turn to keep it in view.
    cam->IsOnlyLookAt = true;
    const Vector3 p = cam->transform().position();
    Run(0.5f);
    EXPECT_EQ(cam->transform().position(), p);
    EXPECT_NE(cam->transform().rotation(), start);
}

}  // namespace
