/*
 * Checks four camera components on bare objects against worked numbers. The side-limited camera is
 * asked directly for its wanted position, while the other three are read after a counted number of
 * frames, because the engine has to step before their work shows. The fixture registers the
 * component types and installs physics and tweens before a test body creates its objects.
 */
#include <array>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/cameras/BallCamera.h"
#include "game/cameras/CamFollow.h"
#include "game/cameras/CameraControl.h"
#include "game/cameras/CameraCulling.h"
#include "game/cameras/CameraTypes.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace vuvad;
using namespace GameData::MyScripts;

struct FollowCameras : ::testing::Test, test::EngineFixture {
    FollowCameras() {
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterCameraTypes();
        InstallPhysics(engine);
        InstallTweens(engine);
    }
};

TEST_F(FollowCameras, TheSideLimitedCameraFollowsSidewaysOnlyPastItsLimit) {
    auto* cam = GameObject::Create("Cam")->AddComponent<BallCamera>();
    cam->cameraOffset = Vector3(0, 4, -8);
    // Past 5 to either side the camera goes 2 further out than the ball (7 gives 9, -7 gives -9).
    // Up to and including 5 it matches the ball's x.
    struct Case {
        float x, wantedX;
    } cases[] = {{7, 9}, {3, 3}, {-7, -9}, {5, 5}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(cam->WantedPosition(Vector3(c.x, 0, 10)).x, c.wantedX) << c.x;
    EXPECT_FLOAT_EQ(cam->WantedPosition(Vector3(0, 1, 10)).z, 2.0f);
}

TEST_F(FollowCameras, TheChaseCameraOnlyTurnsTowardsABallAtRest) {
    auto* ball = GameObject::Create("Ball");
    // Kinematic, so gravity cannot pull the ball away from the origin that the expected positions
    // are worked from.
    ball->AddComponent<Rigidbody>()->isKinematic = true;
    ball->AddComponent<SphereCollider>();
    auto* camObject = GameObject::Create("Cam");
    auto* follow = GameObject::Create("Rig")->AddComponent<CamFollow>();
    follow->ball = Ref<Transform>(&ball->transform());
    follow->cam = Ref<Transform>(&camObject->transform());
    Frames(2);
    const Vector3 start = camObject->transform().position();
    EXPECT_NEAR(Vector3::Distance(start, Vector3(0, 2, -10)), 0.0f, 1e-4f);
    // Turned a quarter away from the ball, so the facing check below passes only if the follow
    // turns it back, while its position must stay exactly equal.
    camObject->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Frames(30);
    EXPECT_EQ(camObject->transform().position(), start);
    EXPECT_GT(Vector3::Dot(camObject->transform().forward(), (Vector3::zero() - start).normalized()), 0.99f);
}

TEST_F(FollowCameras, AFieldOfViewKickDuringTheKickDoesNothing) {
    auto* camObject = GameObject::Create("Cam");
    auto* camera = camObject->AddComponent<Camera>();
    camera->fieldOfView = 60;
    auto* rig = GameObject::Create("Rig")->AddComponent<CameraControl>();
    rig->camera = Ref<Camera>(camera);
    Frames(1);
    rig->AddOffSetInZAxis();
    Frames(15);  // a quarter second into the 0.51 s kick
    const float midway = camera->fieldOfView;
    EXPECT_GT(midway, 60.0f);
    EXPECT_LT(midway, 71.0f);
    rig->AddOffSetInZAxis();  // ignored: the kick carries on from where it was
    Frames(1);
    EXPECT_GE(camera->fieldOfView, midway);
    // 15 + 1 + 30 frames come to about 0.77 s, past the end of the 0.51 s kick, so the view has
    // settled 11 above its starting 60.
    Frames(30);
    EXPECT_NEAR(camera->fieldOfView, 71.0f, 1e-3f);
    rig->BackToNormal();
    Frames(40);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3f);
}

TEST_F(FollowCameras, CullingDistancesGoToTheMasksLayersInOrder) {
    auto* camObject = GameObject::Create("Cam");
    auto* camera = camObject->AddComponent<Camera>();
    auto* culling = camObject->AddComponent<CameraCulling>();
    // Bits 3 and 8 are set. The first distance belongs to the lowest set bit and the second to the
    // next, and the other 30 layers stay at 0.
    culling->layersForCulling = LayerMask((1 << 3) | (1 << 8));
    culling->culledDistances = {50, 80};
    Frames(1);
    const std::array<float, 32> d = camera->layerCullDistances();
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_FLOAT_EQ(d[static_cast<std::size_t>(layer)], layer == 3 ? 50.0f : layer == 8 ? 80.0f : 0.0f) << layer;
}

}  // namespace
