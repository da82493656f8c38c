#include "engine/input/LeanTouch.h"
#include "engine/render/Camera.h"
#include "game/merge/PlayerCameraTargetPoint.h"
#include "game/merge/PlayerController.h"
#include "game/merge/QuillonPlayerCameraTargetPoint.h"
#include "game/merge/QuillonPlayerController.h"
#include "tests/game/merge/MergeWorld.h"

namespace merge_test {
namespace {

// Fingers land in screen pixels and are read in the world 50 units in front of a camera that
// looks down the road from behind.
struct FingerControllersTest : ::testing::Test, MergeWorld {
    Camera* camera = nullptr;
    GameObject* player = nullptr;
    PlayerController* runner = nullptr;

    FingerControllersTest() {
        GameObject* c = GameObject::Create("Camera");
        c->set_tag("MainCamera");
        c->transform().SetPosition(Vector3(0, 0.5f, -50));
        camera = c->AddComponent<Camera>();
        Ground(-60, 500);
        player = GameObject::Create("Player");
        player->set_tag("Player");
        player->set_layer(L::Player);
        player->transform().SetPosition(Vector3(0, 0.5f, 0));
        player->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
        player->AddComponent<SphereCollider>();
        runner = player->AddComponent<PlayerController>();
        runner->Ypos = 0;
        Steps(1);
    }

    // Screen pixels that are `worldDx` to the side at the finger distance.
    float PixelsFor(float worldDx) const {
        const Vector3 a = camera->ScreenToWorldPoint(Vector3(640, 360, 50));
        const Vector3 b = camera->ScreenToWorldPoint(Vector3(740, 360, 50));
        return 100.0f * worldDx / (b.x - a.x);
    }
    float X() const { return player->transform().position().x; }
};

TEST_F(FingerControllersTest, TheFingersTravelScaledSetsTheTargetX) {
    runner->StartMovement(true);
    InputEvents::PointerDown(0, 640, 360);
    Steps(1);
    InputEvents::PointerMove(0, 640 + PixelsFor(0.4f), 360);
    Seconds(1.0f);
    // 0.4 of finger travel x sensitivity 5 = 2 to the right of where it started.
    EXPECT_NEAR(X(), 2.0f, 0.05f);
    EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity().z, 5.0f, 0.2f);

    // Released: the ball keeps its x; the next touch measures from there.
    InputEvents::PointerUp(0);
    Seconds(0.5f);
    EXPECT_NEAR(X(), 2.0f, 0.05f);
    InputEvents::PointerDown(0, 100, 360);
    Steps(1);
    InputEvents::PointerMove(0, 100 - PixelsFor(0.2f), 360);
    Seconds(1.0f);
    EXPECT_NEAR(X(), 1.0f, 0.05f);
}

TEST_F(FingerControllersTest, TheRoadWidthBoundsTheBall) {
    runner->StartMovement(true);
    InputEvents::PointerDown(0, 640, 360);
    Steps(1);
    InputEvents::PointerMove(0, 640 + PixelsFor(3.0f), 360);
    float largest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        largest = std::max(largest, X());
    }
    EXPECT_NEAR(largest, 2.5f, 0.01f);
}

TEST_F(FingerControllersTest, FingersThatCannotSteerAreIgnored) {
    // Landed before the run: ignored until lifted and put down again.
    InputEvents::PointerDown(0, 640, 360);
    Steps(1);
    runner->StartMovement(true);
    InputEvents::PointerMove(0, 640 + PixelsFor(0.4f), 360);
    Seconds(0.5f);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    InputEvents::PointerUp(0);
    Steps(1);

    // A second finger is ignored while the first is held.
    InputEvents::PointerDown(0, 640, 360);
    Steps(1);
    InputEvents::PointerDown(1, 200, 360);
    Steps(1);
    InputEvents::PointerMove(1, 200 + PixelsFor(0.4f), 360);
    Seconds(0.5f);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
    InputEvents::PointerMove(0, 640 - PixelsFor(0.2f), 360);
    Seconds(1.0f);
    EXPECT_NEAR(X(), -1.0f, 0.05f);
}

TEST_F(FingerControllersTest, CameraPointDriftsToTheSideAndBackToZero) {
    GameObject* pointObject = GameObject::Create("CameraPoint", &player->transform());
    auto* point = pointObject->AddComponent<PlayerCameraTargetPoint>();
    EXPECT_EQ(pointObject->transform().parent(), nullptr);
    runner->playerCameraTargetPoint = point;
    runner->minLimit = -1.0f;
    runner->maxLimit = 1.0f;
    runner->StartMovement(true);
    InputEvents::PointerDown(0, 640, 360);
    Steps(1);
    InputEvents::PointerMove(0, 640 + PixelsFor(0.4f), 360);
    Seconds(2.0f);
    EXPECT_TRUE(point->lerping);
    EXPECT_NEAR(pointObject->transform().position().x, PlayerCameraTargetPoint::kSideOffset, 0.05f);

    InputEvents::PointerMove(0, 640, 360);
    Seconds(0.5f);
    ASSERT_FALSE(point->lerping);
    // Back by at most 5 x 16 x 0.02 a frame, ending exactly on 0.
    point->LerpingXValue = 3.94f;
    Steps(1);
    EXPECT_NEAR(point->LerpingXValue, 3.94f - 1.6f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(point->LerpingXValue, 3.94f - 3.2f, 1e-4f);
    Steps(1);
    EXPECT_EQ(point->LerpingXValue, 0.0f);
    EXPECT_EQ(pointObject->transform().position().x, 0.0f);
}

TEST_F(FingerControllersTest, SetPieceRunnerFallsIntoTheWaterOffTheCourse) {
    runner->set_enabled(false);
    auto* setPiece = player->AddComponent<Quillon::Player::PlayerController>();
    GameObject* pointObject = GameObject::Create("CameraPoint", &player->transform());
    pointObject->transform().SetLocalPosition(Vector3(1, 2, -6));
    auto* point = pointObject->AddComponent<Quillon::Player::PlayerCameraTargetPoint>();
    Steps(1);
    EXPECT_TRUE(setPiece->AllowForwardMoment);
    Seconds(0.5f);
    // The point keeps its height and distance from the runner, at x = 0.
    EXPECT_NEAR(pointObject->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(pointObject->transform().position().z, player->transform().position().z - 6.0f, 0.1f);
    (void)point;

    setPiece->OutOfEnv = true;
    setPiece->IsGrounded = false;
    setPiece->PlayerOut(nullptr);
    Seconds(0.3f);
    EXPECT_FALSE(setPiece->AllowForwardMoment);
    EXPECT_TRUE(setPiece->IsPlayFall);
    EXPECT_FALSE(log.Contains("In Water"));
    Seconds(0.6f);
    EXPECT_TRUE(log.Contains("In Water"));

    setPiece->ReSizeMainCollider(0.7f);
    EXPECT_FLOAT_EQ(player->GetComponent<SphereCollider>()->radius, 0.75f);
}

}  // namespace
}  // namespace merge_test
