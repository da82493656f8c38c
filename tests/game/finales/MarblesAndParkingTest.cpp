/*
 * Plays the marble finale from the ball's arrival to the won level, then checks its counter and
 * the parking bay on their own. The marble tests load the merge scene, set the finale far down the
 * road and slide the player's ball into it. The full run notes the game time of each stage and
 * watches the camera every frame until the win, while the counter test calls the scene directly.
 * The parking test needs no level and uses an engine of its own.
 */
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneData.h"
#include "game/merge/BallController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/finales/MarblesScene.h"
#include "game/finales/Parking.h"
#include "game/merge/MergeEvents.h"
#include "tests/game/finales/CameraWatch.h"
#include "tests/game/mergeplay/MergePlay.h"

namespace finales {
namespace {

using GameData::MyScripts::MarblesScene;
using GameData::MyScripts::Parking;
namespace MergeEvents = GameData::MyScripts::MergeEvents;
using vuvad::GameObject;
using vuvad::Vector3;

struct MarblesTest : mergeplay::MergePlayTest {
    GameObject* finale = nullptr;
    MarblesScene* scene = nullptr;

    // The marble run standing far past the level, the player's ball sliding into it.
    void Stage() {
        Start(0, false);
        ASSERT_TRUE(PastRunUp());
        finale = vuvad::Instantiate(vuvad::Resources::Load<vuvad::Prefab>("finales/MarblesEnding"),
                                    Vector3(0, 0, 2000), vuvad::Quaternion::identity());
        ASSERT_TRUE(finale);
        scene = finale->GetComponent<MarblesScene>();
        // Just past the finale's origin at z 2000. With its movement switched off, the ball slides
        // on at the 6 units a second given to its body.
        Manager()->currentPlayer->transform().SetPosition(Vector3(0, 0.5f, 2000.1f));
        Manager()->ballController->StartMovement(false);
        Manager()->currentPlayer->GetComponent<vuvad::Rigidbody>()->SetVelocity(Vector3(0, 0, 6));
    }
    // The path must lead to an existing object, since the result of Find is used at once.
    GameObject& Child(const char* path) { return finale->transform().Find(path)->gameObject(); }
};

// The ball gives way to the marbles, which roll down into the jar; the twentieth sets off the
// confetti, the truck leaves two seconds later and parks, and the parked truck completes the level.
// All along the view looks down the finale with the ball, then the marbles, then the truck in it.
TEST_F(MarblesTest, TwentyMarblesInTheJarSendTheTruckToParkAndCompleteTheLevel) {
    Stage();
    auto* camera = Manager()->playerCamera->GetComponentInChildren<vuvad::Camera>(true);
    ASSERT_TRUE(camera);
    GameObject& marbles = Child("Balls&FireWorks");
    CameraWatch watch;
    // -1 means not yet happened. The checks for < 0 below let each time be written once, so it
    // keeps the first frame of its stage.
    double twentiethAt = -1, truckAt = -1, completedAt = -1;
    const bool done = RunUntil(
        [&] {
            if (completedAt < 0) {
                watch.Look(*camera, finale->transform().forward());
                if (Manager()->currentPlayer->activeSelf()) watch.Sees(*camera, Manager()->currentPlayer->transform().position());
                if (marbles.activeSelf()) {
                    // The marbles are watched as a group through their mean position, so a single
                    // stray one may leave the picture. Children with other names are left out, and
                    // n > 0 guards the division.
                    Vector3 sum;
                    int n = 0;
                    for (int i = 0; i < marbles.transform().childCount(); ++i)
                        if (marbles.transform().GetChild(i)->gameObject().name().starts_with("Marble")) {
                            sum = sum + marbles.transform().GetChild(i)->position();
                            ++n;
                        }
                    if (n > 0) watch.Sees(*camera, sum * (1.0f / static_cast<float>(n)));
                }
                // truckAt is set further down in this same callback, so the truck is watched from
                // the frame after its animator comes on.
                if (truckAt >= 0) watch.Sees(*camera, Child("Truck").transform().position());
            }
            const double now = engine->clock().time;
            if (twentiethAt < 0 && scene->_ballsCounter >= MarblesScene::TotalBalls) twentiethAt = now;
            if (truckAt < 0 && scene->vehicleAnimator->enabled()) truckAt = now;
            if (completedAt < 0 && Manager()->gameCompleteFlag) completedAt = now;
            return completedAt >= 0;
        },
        40.0f);
    ASSERT_TRUE(done) << "counted " << scene->_ballsCounter;
    EXPECT_FALSE(Manager()->currentPlayer->activeSelf()) << "the marbles take the ball's place";
    EXPECT_TRUE(Child("Confetti").activeSelf());
    EXPECT_NEAR(truckAt - twentiethAt, 2.0, 0.05);
    EXPECT_GT(completedAt, truckAt);
    EXPECT_TRUE(Child("Bay").GetComponent<Parking>()->IsVehicleParked());
    // The limit holds for the worst frame: a dot product of 0.5 is 60 degrees off the finale's
    // direction.
    EXPECT_GT(watch.worstFacing, 0.5f);
    EXPECT_EQ(watch.framesOffScreen, 0);
    EXPECT_EQ(Errors(), "");
}

// Counting stops at twenty: later marbles change nothing.
TEST_F(MarblesTest, TheTwentiethMarbleEndsTheCount) {
    Stage();
    // Nineteen calls leave the count one short, so the next call alone must end the scene.
    for (int i = 0; i < 19; ++i) scene->SetBallsCounter();
    EXPECT_FALSE(scene->_isSceneEnded);
    EXPECT_FALSE(Child("Confetti").activeSelf());
    scene->SetBallsCounter();
    EXPECT_TRUE(scene->_isSceneEnded);
    EXPECT_TRUE(Child("Confetti").activeSelf());
    // A twenty-first call must leave the counter at twenty.
    scene->SetBallsCounter();
    EXPECT_EQ(scene->_ballsCounter, MarblesScene::TotalBalls);
    EXPECT_FALSE(scene->vehicleAnimator->enabled());
    // 125 frames are about 2.08 s, just past the truck's two-second delay.
    Frames(125);
    EXPECT_TRUE(scene->vehicleAnimator->enabled());
}

// A bay of two sensors parks only while both are covered, and again each time the last is covered.
TEST(ParkingTest, ParksWhenEverySensorIsCoveredAtOnce) {
    vuvad::LogCapture logs;
    vuvad::Engine engine;
    game::SetUpEngine(engine);
    auto* bay = GameObject::Create("Bay");
    auto* parking = bay->AddComponent<Parking>();
    // The size of this list sets how many sensors the bay has: two here, both uncovered.
    parking->isTriggered.assign(2, false);
    int parked = 0;
    // Parking is counted by its sound request, the comparison adding 1 or 0. The handler holds a
    // reference to the local count, so it is removed before the test ends.
    auto token = MergeEvents::SoundRequested.Add([&](MergeEvents::Sound s) { parked += s == MergeEvents::Sound::Parking; });
    struct Step {
        bool cover;
        int sensor;
        int parkedAfter;
    };
    // Covering 0, uncovering it and covering 1 parks nothing, as the two were never covered
    // together. Covering 0 again makes the first parking, and uncovering and covering 1 the
    // second. Sensor 5 is out of range, so it only logs a warning and the count stays at 2.
    const Step steps[] = {{true, 0, 0}, {false, 0, 0}, {true, 1, 0}, {true, 0, 1},
                          {false, 1, 1}, {true, 1, 2},  {true, 5, 2}};
    for (const Step& s : steps) {
        if (s.cover) parking->Trig(s.sensor);
        else parking->NonTrig(s.sensor);
        EXPECT_EQ(parked, s.parkedAfter) << (s.cover ? "cover " : "uncover ") << s.sensor;
    }
    EXPECT_TRUE(parking->IsVehicleParked());
    EXPECT_EQ(logs.Texts(vuvad::LogLevel::Warning).size(), 1u) << "sensor 5 does not exist";
    MergeEvents::SoundRequested.Remove(token);
}

}  // namespace
}  // namespace finales
