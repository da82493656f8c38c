/*
 * Takes the shipped courses through falls, finishes, skips and watched videos, and checks the
 * ball, the menus, the saved numbers and the scene loads that follow. Play loads a course and
 * waits until it has started, then Fall costs lives through the physics while other tests call the
 * manager or pay out a reward directly. The manager holds the state of the running level and
 * PlayerPrefsHandler the saved one. Of the two saved numbers, the current level can wrap round or
 * be taken back, while the counter keeps what it has gained.
 */
#include "engine/core/Engine.h"
#include "game/rewards/Callbacks.h"
#include "game/rollingball/BallLivesUI.h"
#include "game/rollingball/BallMovement.h"
#include "game/rollingball/CameraController.h"
#include "game/rollingball/GamePlayUIManager.h"
#include "game/rollingball/LevelProgressTracker.h"
#include "tests/game/rollingball/RollingWorld.h"

namespace rolling_test {
namespace {

using game::rewards::Callbacks;
using vuvad::Vector3;

struct LevelFlow : RollingWorld {
    void Play(int course) {
        StartScene(course);
        ASSERT_TRUE(RunUntil([&] { return Manager().gameStartFlag; }, 1.0f));
    }

    // The catch zone under the first straight of the course.
    vuvad::Transform& FirstCatch() const {
        vuvad::Transform* t = Manager().currentLevel->transform().Find("Track/Pieces/Catch1");
        EXPECT_NE(t, nullptr);
        return *t;
    }

    // Drops the ball into a catch zone, having left the track at `lastPos`; returns once the
    // fall cost a life.
    void Fall(Vector3 lastPos) {
        vuvad::Rigidbody& body = BallBody();
        // _liveCount counts the lives lost, upwards from 0, so a successful fall shows as a rise.
        const int lives = Manager()._liveCount;
        // Kinematic while it is moved, so that gravity does not carry the ball away during the two
        // frames below.
        body.isKinematic = true;
        Manager().ball->transform().SetPosition(FirstCatch().position() + Vector3(0, 3.5f, 0));
        Frames(2);  // off the track: the contact ends
        // Written after the contact has ended and before the ball is let go, so that the given
        // position decides where it comes back.
        Manager().ball->GetComponent<RollingBall::MyScripts::BallMovement>()->SetBallLastPos(lastPos);
        body.isKinematic = false;
        ASSERT_TRUE(RunUntil([&] { return Manager()._liveCount > lives; }, 2.0f));
    }

    bool MenuShown(const char* name) const { return Manager().uiManager->GetActiveMenu(name); }
    // The length of the scene history. Tests compare it before and after an action to tell whether
    // a scene was loaded.
    int Loads() const { return static_cast<int>(engine->scenes().history().size()); }
};

TEST_F(LevelFlow, FourFallsRespawnAtTheNearestRevivePointAndTheFifthEndsTheLevel) {
    Play(0);
    auto& lives = *Manager().uiManager->GetBallLivesUI();
    const auto& revives = Manager().currentLevel->revivePoints;
    ASSERT_GE(revives.size(), 2u);
    // Left the track nearer the second revive point than the first: back at the second.
    const Vector3 second = revives[1]->position();
    // Each fall leaves the track 1 unit from the second point. The tolerance of 0.2 is smaller
    // than that, so a ball put back where it left would fail.
    for (int fall = 1; fall <= 4; ++fall) {
        Fall(second + Vector3(1, 0, 0));
        EXPECT_NEAR(Vector3::Distance(Manager().ball->transform().position(), second), 0.0f, 0.2f) << "fall " << fall;
        // Falls count from 1 and the icons from 0, so the first fall swaps the ball at index 0 for
        // its cross.
        EXPECT_FALSE(lives.balls[static_cast<std::size_t>(fall - 1)]->activeSelf());
        EXPECT_TRUE(lives.crossImages[static_cast<std::size_t>(fall - 1)]->activeSelf());
        EXPECT_FALSE(Manager().gameOverFlag);
    }
    // The last fall uses the other point, so the place kept for the revive cannot be confused with
    // where the first four falls ended.
    const Vector3 first = revives[0]->position();
    Fall(first);
    EXPECT_TRUE(Manager().gameOverFlag);
    EXPECT_TRUE(Manager().GetCameraController()->pauseTheFollowing);
    EXPECT_NEAR(Vector3::Distance(Manager()._ballPositionForRevive, first), 0.0f, 1e-3f);
    // The level is over at once but its menu comes later: still hidden after 0.8 seconds, shown
    // after 1.2.
    Seconds(0.8f);
    EXPECT_FALSE(MenuShown(PlayerPrefsHandler::LevelFail));
    Seconds(0.4f);
    EXPECT_TRUE(MenuShown(PlayerPrefsHandler::LevelFail));

    // A watched video refills the lives and puts the ball back where the last life was lost.
    Callbacks::ADType = Callbacks::RefillBallsString;
    // No frame runs between this call and the checks below, so lives, menu, ball and camera have
    // to be restored within it.
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(Manager()._liveCount, 0);
    for (std::size_t i = 0; i < lives.balls.size(); ++i) {
        EXPECT_TRUE(lives.balls[i]->activeSelf());
        EXPECT_FALSE(lives.crossImages[i]->activeSelf());
    }
    EXPECT_TRUE(MenuShown(PlayerPrefsHandler::HUD));
    EXPECT_NEAR(Vector3::Distance(Manager().ball->transform().position(), first), 0.0f, 1e-3f);
    EXPECT_FALSE(BallBody().isKinematic);
    EXPECT_FALSE(Manager().GetCameraController()->pauseTheFollowing);
    EXPECT_TRUE(Manager().gameOverFlag);  // until the next level starts
}

TEST_F(LevelFlow, ASecondFinishIsIgnoredAndLivesLostDuringTheWaitTakeTheCourseBack) {
    Play(4);
    const int loads = Loads();
    // Completing course 4 saves course 5 at once, while the next scene waits. That gap is what the
    // rest of the test uses.
    Manager().LevelComplete(3);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(), 5);
    EXPECT_EQ(PlayerPrefsHandler::GetLevelCounter(), 2);
    EXPECT_TRUE(MenuShown(PlayerPrefsHandler::LevelComplete));
    Manager().LevelComplete(3);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(), 5);
    EXPECT_EQ(PlayerPrefsHandler::GetLevelCounter(), 2);

    for (int i = 0; i < 5; ++i) Fall(Vector3::zero());
    EXPECT_TRUE(Manager().gameOverFlag);
    // Long enough for the next course to have loaded if the failure had not called it off. The
    // load count and the return from 5 to 4 show that it did.
    Seconds(3.5f);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(), 4);
    EXPECT_EQ(PlayerPrefsHandler::GetLevelCounter(), 2);  // the counter is never stepped back
    EXPECT_EQ(Loads(), loads);
    EXPECT_TRUE(MenuShown(PlayerPrefsHandler::LevelFail));
}

TEST_F(LevelFlow, AfterTheLastCourseComesTheFirstAndTheCounterGoesOn) {
    // Set by hand because Play sets just the course. Course 19 is the twentieth, so finishing it
    // should give 21.
    PlayerPrefsHandler::SetLevelCounter(20);
    Play(19);
    Manager().LevelComplete(3);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(), 0);
    EXPECT_EQ(PlayerPrefsHandler::GetLevelCounter(), 21);
    // The manager can be missing while scenes change, so Instance is tested before Manager
    // dereferences it. The finished level also has its start flag set, and gameCompleteFlag tells
    // it from the new one.
    ASSERT_TRUE(RunUntil([&] { return GamePlayManager::Instance() && Manager().gameStartFlag && !Manager().gameCompleteFlag; }, 4.0f));
    // Searching from position 0 and expecting 0 makes this a test of how the name begins.
    EXPECT_EQ(Manager().currentLevel->gameObject().name().rfind("Level0", 0), 0u) << Manager().currentLevel->gameObject().name();
    Frames(1);
    // The label follows the counter, not the course, which is 0 again.
    EXPECT_EQ(Manager().currentLevel->levelNoText->text, "Level 21");
}

TEST_F(LevelFlow, SkippingTheLastCourseForAVideoGoesToTheFirst) {
    Play(19);
    int raised = 0;
    // The event outlives the test and the listener refers to a local variable, so it has to be
    // removed before the test ends.
    const auto counting = Callbacks::OnRewardSkipLevel.Add([&] { ++raised; });
    const int loads = Loads();
    Callbacks::ADType = Callbacks::SkipLevelString;
    Callbacks::RewardedAdWatched();
    Callbacks::OnRewardSkipLevel.Remove(counting);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(PlayerPrefsHandler::GetCurrentLevel(), 0);
    EXPECT_EQ(PlayerPrefsHandler::GetLevelCounter(), 2);
    Frames(2);
    // Exactly one load, so the reward must not start the next course twice.
    EXPECT_EQ(Loads(), loads + 1);
}

TEST_F(LevelFlow, ACourseWithoutRevivePointsLogsAndPutsTheBallBackWhereItLeftTheTrack) {
    Play(0);
    // With no point to choose from, the recorded position itself becomes the place to return to.
    Manager().currentLevel->revivePoints.clear();
    const Vector3 left(0, 0.6f, 10);
    Fall(left);
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Error, "no revive points"));
    EXPECT_NEAR(Vector3::Distance(Manager().ball->transform().position(), left), 0.0f, 0.2f);
}

TEST_F(LevelFlow, TheProgressBarRunsAlongThePathFromItsFirstPointToItsLast) {
    Play(0);
    auto& tracker = *Manager().currentLevel;
    const auto& path = tracker.pathPoints;
    const Vector3 start = path.front()->position(), end = path.back()->position();
    // Five units before the first point still gives 0, so the result does not go negative.
    EXPECT_FLOAT_EQ(tracker.ProgressAt(start - Vector3(0, 0, 5)), 0.0f);
    // Extends the last segment by its own length, to a point beyond the end, where progress has to
    // stop at 1.
    EXPECT_FLOAT_EQ(tracker.ProgressAt(end + (end - path[path.size() - 2]->position())), 1.0f);
    const float mid = tracker.ProgressAt(path[path.size() / 2]->position());
    // A wide band, because the middle entry of the list need not lie halfway along the path.
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.8f);
    Frames(1);
    EXPECT_FLOAT_EQ(tracker.progressSlider->value(), tracker.ProgressAt(Manager().ball->transform().position()));
}

TEST_F(RollingWorld, APathWithoutLengthIsReportedAndShowsNoProgress) {
    auto* course = vuvad::GameObject::Create("Course");
    auto* tracker = course->AddComponent<RollingBall::MyScripts::LevelProgressTracker>();
    auto* point = vuvad::GameObject::Create("P0");
    // A single point gives a path of length zero. Progress then has to be 0 and not the result of
    // a division by that length.
    tracker->pathPoints = {vuvad::Ref<vuvad::Transform>(&point->transform())};
    Frames(2);
    EXPECT_TRUE(logs.ContainsAt(vuvad::LogLevel::Error, "the path has no length"));
    EXPECT_FLOAT_EQ(tracker->ProgressAt(Vector3(3, 0, 3)), 0.0f);
}

}  // namespace
}  // namespace rolling_test
