/*
 * Calls the methods of a level's LevelBasedParams directly and checks their effect on the scene,
 * camera, manager and host. The fixture boots the merge scene, waits until the level has started
 * and keeps a pointer to the current level's record. The tests then call a method, let simulated
 * time pass where the effect is delayed or gradual, and read the result from the live objects.
 */
#include "MergeFlowFixture.h"
#include "game/cameras/PerfectCameraController.h"
#include "game/merge/BallController.h"
#include "game/shell/LevelBasedParams.h"

namespace mergeflow {
namespace {

using namespace GameData::MyScripts;

struct LevelRecordTest : MergeFlowTest {
    // Not owned: the record belongs to the loaded level, so the pointer is good only until the
    // scene reloads.
    LevelBasedParams* level = nullptr;
    void SetUp() override {
        // The simulated host is needed for counting ad breaks.
        Boot(/*videos=*/true);
        Seconds(0.3f);
        level = Manager().currentLevel.get();
        // A fatal failure in SetUp makes the framework skip the test body, so tests use level
        // without checking it.
        ASSERT_NE(level, nullptr);
    }
    // Returns the live settings by reference, so each call reads the current values.
    CameraSmoothFollowSettings& Camera() {
        return Object("PlayerCamera").GetComponent<PerfectCameraController>()->smoothFollowSettings;
    }
};

TEST_F(LevelRecordTest, PowerUpPointsHideByName) {
    struct Row {
        const char* name;
        const char* hidden;
    };
    // Names match exactly: "shield" in lower case hides nothing, and neither does a power-up
    // without a point in this level.
    const Row rows[] = {{"Shield", "Level/ShieldPoint"}, {"Magnet", "Level/MagnetPoint"}, {"BallSkin", nullptr},
                        {"shield", nullptr}, {"Upgrade", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both points are shown again first, so a point hidden by one row cannot carry over into
        // the next.
        Object("Level/ShieldPoint").SetActive(true);
        Object("Level/MagnetPoint").SetActive(true);
        level->DisablePowerUpPoint(row.name);  // this level has no ball-skin point
        // Each point must stay visible unless the row names it. The null test comes first because
        // a std::string cannot be built from a null pointer.
        for (const char* point : {"Level/ShieldPoint", "Level/MagnetPoint"})
            EXPECT_EQ(Object(point).activeSelf(), !(row.hidden && std::string(row.hidden) == point)) << point;
    }
}

TEST_F(LevelRecordTest, EnableObjectWaitsASecondAndItsNamesakeDoesNot) {
    vuvad::GameObject& marker = Object("Level/StartMarker");
    marker.SetActive(false);
    level->EnableObject(&marker);
    // 54 frames, short of the one second; the next 9 bring it to 63 and past it.
    Seconds(0.9f);
    EXPECT_FALSE(marker.activeSelf());
    Seconds(0.15f);
    EXPECT_TRUE(marker.activeSelf());
    marker.SetActive(false);
    // Despite its name this call activates the object at once, as the check without a frame in
    // between shows.
    level->EnableObjectAfterOneSec(&marker);
    EXPECT_TRUE(marker.activeSelf());
}

// The blend eases in over 30 s towards the latest targets; distance and height alone move nothing.
TEST_F(LevelRecordTest, CameraFramingBlendsOnlyOnceTheRatioIsSet) {
    // A copy, not a reference, so it keeps the starting values while the live settings blend.
    CameraSmoothFollowSettings start = Camera();
    level->SetCameraDistance(20);
    level->SetCameraHeight(9);
    Seconds(2);
    EXPECT_FLOAT_EQ(Camera().distance, start.distance);
    EXPECT_FLOAT_EQ(Camera().height, start.height);
    level->SetCameraHeightRatio(0.8f);
    Seconds(1);
    EXPECT_GT(Camera().distance, start.distance);
    EXPECT_LT(Camera().distance, 20);
    // Longer than the 30 s blend, so the values must have arrived.
    Seconds(40);
    EXPECT_NEAR(Camera().distance, 20, 1e-3);
    EXPECT_NEAR(Camera().height, 9, 1e-3);
    EXPECT_NEAR(Camera().viewHeightRatio, 0.8f, 1e-4);
    level->SetCameraDistance(12);  // a second blend moves the same settings to the new targets
    level->SetCameraHeightRatio(0.6f);
    Seconds(40);
    EXPECT_NEAR(Camera().distance, 12, 1e-3);
    EXPECT_NEAR(Camera().viewHeightRatio, 0.6f, 1e-4);
}

TEST_F(LevelRecordTest, SceneEventsReachTheManagerHostAndBall) {
    long adBreaks = HostCalls("changeState", 3);
    level->ShowInterstitialAd();
    EXPECT_EQ(HostCalls("changeState", 3), adBreaks + 1);
    level->SetPlayerForwardTransform(&Object("Level/Ends").transform());
    EXPECT_EQ(Manager().ballController->forwardTransform.get(), &Object("Level/Ends").transform());
    level->EnableHud(false);
    EXPECT_FALSE(Object("UI/HUD").activeSelf());
    level->EnableHud(true);
    EXPECT_EQ(level->GetEndingScenePoint(1), &Object("Level/Ends/End1").transform());
    EXPECT_EQ(level->GetEndingScenePoint(2), nullptr);
    // Comes last because it settles the level. The flag is up as soon as the call returns, with no
    // frame run.
    level->LevelComplete(0);
    EXPECT_TRUE(Manager().IsLevelCompleted());
}

}  // namespace
}  // namespace mergeflow
